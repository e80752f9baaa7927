#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The arithmetic of the editor window's size: the window is 450 to 1800 pixels wide, its scale is
// width / 900 and its height follows from the body height, capped to the display. Any thread
// unless noted.
namespace mottleweft::scaling
{

inline constexpr int minWidth = 450;
inline constexpr int maxWidth = 1800;
inline constexpr float minOpeningScale = 0.5f;
inline constexpr float maxOpeningScale = 2.0f;

// The height cap when the system knows no display, in pixels.
inline constexpr int noDisplayCap = 100000;

// `value` rounded to the nearest integer, halves away from zero.
int roundHalfAway(float value);

// The scale a new window opens at from the stored `uiScale` property: 1 when it is missing or does
// not convert to a finite number (host state carries it through unchecked), else clamped to 0.5
// to 2.
float openingScale(const juce::var& storedScale);

// The window height in pixels for a window `width` pixels wide showing a body `bodyHeight` design
// units long between the bars: the scaled design height, at most `cap`, but never below 128 design
// units (the floor wins over the cap).
int windowHeightFor(int width, int bodyHeight, int cap);

// The height cap for a window at `screenBounds` (screen coordinates): 95 % of the user area of the
// display it overlaps most (the last display when it overlaps none), or noDisplayCap without a
// display. Message thread.
int displayHeightCap(juce::Rectangle<int> screenBounds);

// The visible body height in design units of a window `windowHeight` design units high: what the
// two bars leave, or 1 when they leave (almost) nothing.
int visibleBodyHeight(int windowHeight);

} // namespace mottleweft::scaling
