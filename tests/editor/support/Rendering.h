#pragma once

// Helpers for drawing tests that need no display: render a component into a software image, save
// the picture for a person to look at, and compare pixels with a tolerance.

#include <juce_gui_basics/juce_gui_basics.h>

namespace mwtest
{

// Paints `component` with its children into a new ARGB image of the component's size, over
// `background` (transparent by default). Message thread.
juce::Image renderComponent(juce::Component& component, juce::Colour background = {});

// Writes `image` as <name>.png into the build tree's folder of test pictures (tests/editor/images),
// so that a person can look at what a test drew; small pictures are magnified to about 320 pixels
// wide. Does nothing when the folder cannot be made.
void saveTestImage(const juce::Image& image, const juce::String& name);

// The largest difference of the four channels of `a` and `b`, 0 to 255.
int colourDistance(juce::Colour a, juce::Colour b);

// `top` composited over `bottom`.
juce::Colour over(juce::Colour top, juce::Colour bottom);

// The smallest colourDistance to `expected` among the pixels within `radius` of `centre`.
int nearestDistance(const juce::Image& image, juce::Point<float> centre, float radius, juce::Colour expected);

// The number of pixels inside `area` whose colour differs from `background` by more than `tolerance`.
int countPixelsUnlike(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background,
                      int tolerance = 24);

} // namespace mwtest
