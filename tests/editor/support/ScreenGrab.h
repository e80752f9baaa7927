#pragma once

// What the X display itself shows, read back from the server: the pixels a person would see,
// whether JUCE drew them in software or through OpenGL.

#include <functional>

#include <juce_graphics/juce_graphics.h>

namespace mwtest
{

// The pixels of `area` (physical pixels of the screen of $DISPLAY) as an opaque RGB image; an
// invalid image when there is no display or the area does not lie wholly on the screen.
juce::Image grabScreen(juce::Rectangle<int> area);

// Grabs `area` again and again, with the message loop running in between, until `shows` accepts the
// picture or timeoutMs have passed; returns the last picture. For waiting until the windows have
// drawn something.
juce::Image grabScreenUntil(juce::Rectangle<int> area, const std::function<bool(const juce::Image&)>& shows,
                            int timeoutMs);

} // namespace mwtest
