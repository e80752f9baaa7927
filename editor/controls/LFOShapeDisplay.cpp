/*
 * Draws one cycle of the selected LFO shape as a curve and redraws it when the parameter changes.
 * A change stores the index in an atomic and triggers an async update; the message thread then
 * repaints, and paint() reads the index and samples shapeValue() across the width.
 */
#include "editor/controls/LFOShapeDisplay.h"

#include <cmath>

namespace
{

// The Rand shape is pictured by eight fixed steps, one per eighth of the cycle.
constexpr float randPreview[8] { 0.7f, -0.5f, 0.9f, -0.8f, 0.4f, -0.6f, 0.75f, -0.3f };

// Takes t from 0 to 1 and returns -1 to 1. The triangle, for example, starts at -1, peaks at 1 for
// t = 0.5 and returns to -1.
float shapeValue(int shape, float t)
{
    switch (shape)
    {
        case 0: return std::sin(juce::MathConstants<float>::twoPi * t);
        case 1: return 2.0f * t - 1.0f;
        case 2: return 1.0f - 2.0f * t;
        case 3: return t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t;
        case 4: return t < 0.5f ? 1.0f : -1.0f;
        // At t = 1 the product is 8, one past the table, so the limit is needed.
        case 5: return randPreview[juce::jlimit(0, 7, (int) (t * 8.0f))];
        default: return 0.0f;
    }
}

} // namespace

LFOShapeDisplay::LFOShapeDisplay(juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                 juce::Colour accentColour)
    : apvts(state), paramId(id), accent(accentColour)
{
    apvts.addParameterListener(paramId, this);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(apvts.getParameter(paramId)))
        shape = choice->getIndex();
}

LFOShapeDisplay::~LFOShapeDisplay()
{
    // The listener goes first: after that no parameter change can trigger another update behind
    // the cancel.
    apvts.removeParameterListener(paramId, this);
    cancelPendingUpdate();
}

void LFOShapeDisplay::parameterChanged(const juce::String&, float newValue)
{
    shape = (int) std::lround(newValue);
    triggerAsyncUpdate();
}

void LFOShapeDisplay::handleAsyncUpdate()
{
    repaint();
}

void LFOShapeDisplay::paint(juce::Graphics& g)
{
    const auto width = (float) juce::jmax(0, getWidth() - 2);
    const auto height = (float) juce::jmax(0, getHeight() - 2);

    g.setColour(juce::Colour(0xff111111));
    g.fillRoundedRectangle(1.0f, 1.0f, width, height, 3.0f);

    const auto steps = (int) width;
    // Without this a component 2 pixels wide or less would divide by zero below.
    if (steps == 0)
        return;

    const auto current = shape.load();
    const auto centre = 1.0f + 0.5f * height;
    // In a 30-pixel component the height is 28, so the centre is 15 and the curve stays within
    // about 10.6 pixels of it.
    const auto amplitude = 0.38f * height;

    juce::Path curve;
    for (int i = 0; i <= steps; ++i)
    {
        const auto t = (float) i / (float) steps;
        const juce::Point<float> point(1.0f + (float) i, centre - shapeValue(current, t) * amplitude);
        if (i == 0)
            curve.startNewSubPath(point);
        else
            curve.lineTo(point);
    }

    g.setColour(accent.withAlpha((juce::uint8) 0xd9));
    g.strokePath(curve,
                 juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
