#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The hover-help texts of the editor's controls: one paragraph per control, keyed by the control.
// A later entry for the same control replaces the earlier one.
using HelpTextMap = juce::HashMap<const juce::Component*, juce::String>;
