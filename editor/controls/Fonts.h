#pragma once

#include <juce_graphics/juce_graphics.h>

// Font helpers of the editor. Every font that reaches the screen carries an extra kerning factor of
// 0.08; mwVerdanaFont alone leaves it to its callers. All of them: message thread.

// The "Verdana" face at `height` pixels, without extra kerning. Where the system has no Verdana, the
// embedded DejaVu Sans (bold: DejaVu Sans Bold) takes its place, so that text metrics are real.
juce::Font mwVerdanaFont(float height, int styleFlags = juce::Font::plain);

// The letters face: Verdana at `height` pixels with kerning 0.08.
juce::Font mwLettersFont(float height);

// The embedded Jost numbers face at `height` pixels with kerning 0.08, from one typeface shared by
// the whole process; Verdana with kerning 0.08 when the font data cannot be loaded.
juce::Font mwNumbersFont(float height);

// A new typeface from the embedded Jost data, or null when the font system cannot load it.
juce::Typeface::Ptr mwCreateNumbersTypeface();

// `typeface` at `height` pixels with kerning 0.08; Verdana with kerning 0.08 when it is null.
juce::Font mwNumbersFontFrom(const juce::Typeface::Ptr& typeface, float height);

// Width in pixels of `text` set on one line in `font`, whitespace included.
float mwTextWidth(const juce::Font& font, const juce::String& text);

// Width in pixels of one number field of a division pair; computed once per process.
int syncFieldW();

// Width in pixels of the "/" between the two fields of a division pair; computed once per process.
int syncSlashW();
