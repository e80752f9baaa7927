#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Gives every slider below `root` (at any depth, but not inside another slider, and not `root`
// itself) a number text with 1 decimal from 100 up, 2 from 10 up and 3 below, and refreshes its
// text. A slider that carries the property "mwFixedText" keeps its own text function. Message thread.
void mwApplyAdaptiveDecimals(juce::Component& root);
