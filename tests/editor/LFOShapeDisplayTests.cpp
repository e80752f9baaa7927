// The LFO shape preview: each of the six shapes as drawn, checked against its formula.

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "editor/controls/LFOShapeDisplay.h"
#include "editor/controls/Palette.h"
#include "editor/support/Rendering.h"
#include "processor/PluginProcessor.h"

namespace
{

const juce::Colour background(0xff111111);

struct Shape
{
    const char* name;
    std::function<float(float)> value; // one cycle, t from 0 to 1, -1 to +1
};

const float randSteps[8] { 0.7f, -0.5f, 0.9f, -0.8f, 0.4f, -0.6f, 0.75f, -0.3f };

const Shape shapes[] {
    { "Sine", [](float t) { return std::sin(2.0f * juce::MathConstants<float>::pi * t); } },
    { "SawUp", [](float t) { return 2.0f * t - 1.0f; } },
    { "SawDown", [](float t) { return 1.0f - 2.0f * t; } },
    { "Tri", [](float t) { return t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t; } },
    { "Step", [](float t) { return t < 0.5f ? 1.0f : -1.0f; } },
    { "Rand", [](float t) { return randSteps[juce::jmin(7, (int) (t * 8.0f))]; } },
};

class LfoPreview : public ::testing::Test
{
protected:
    MottleweftAudioProcessor processor;
    juce::RangedAudioParameter* parameter = processor.apvts.getParameter("lfoShape1");

    void selectShape(int index) { parameter->setValueNotifyingHost(parameter->convertTo0to1((float) index)); }
};

} // namespace

TEST_F(LfoPreview, EachShapeFollowsItsFormula)
{
    ASSERT_NE(parameter, nullptr);
    const auto accent = bandColours[1];
    const auto stroke = mwtest::over(accent.withAlpha((juce::uint8) 0xd9), background);
    const auto strokeContrast = mwtest::colourDistance(stroke, background);

    // Drawing area 100 x 40 inside a one-pixel margin: centre line at y = 21, amplitude 15.2.
    constexpr int steps = 100;
    constexpr float centre = 21.0f;
    constexpr float amplitude = 0.38f * 40.0f;

    for (int index = 0; index < 6; ++index)
    {
        const auto& shape = shapes[index];
        SCOPED_TRACE(shape.name);

        // The first display starts from the parameter; the second follows a change made after it exists.
        selectShape(index);
        LFOShapeDisplay fromStart(processor.apvts, "lfoShape1", accent);
        selectShape((index + 1) % 6);
        LFOShapeDisplay following(processor.apvts, "lfoShape1", accent);
        selectShape(index);

        for (auto* display : { &fromStart, &following })
        {
            display->setSize(102, 42);
            const auto image = mwtest::renderComponent(*display);
            mwtest::saveTestImage(image, juce::String("lfo-") + shape.name);

            int checkedColumns = 0;
            for (int i = 1; i < steps - 1; ++i)
            {
                // Pixel column 1 + i holds the line from point i to point i + 1. Columns at and
                // beside a vertical edge of Step or Rand are left out.
                const auto pointY = [&](int point)
                { return centre - shape.value((float) point / steps) * amplitude; };
                if (std::abs(pointY(i) - pointY(i - 1)) > 3.0f || std::abs(pointY(i + 1) - pointY(i)) > 3.0f
                    || std::abs(pointY(i + 2) - pointY(i + 1)) > 3.0f)
                    continue;
                const auto expectedY = 0.5f * (pointY(i) + pointY(i + 1));
                const int x = 1 + i;

                int bestRow = -1;
                int bestDistance = 256;
                for (int y = 3; y < 39; ++y)
                {
                    const auto distance = mwtest::colourDistance(image.getPixelAt(x, y), stroke);
                    if (distance < bestDistance)
                    {
                        bestDistance = distance;
                        bestRow = y;
                    }
                    if (std::abs((float) y + 0.5f - expectedY) > 4.0f)
                    {
                        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(x, y), background), 2)
                            << x << "," << y;
                    }
                }
                // The 1.5 pixel wide line covers at least three quarters of its best pixel.
                EXPECT_LE(bestDistance, strokeContrast * 35 / 100) << "column " << x;
                EXPECT_LE(std::abs((float) bestRow + 0.5f - expectedY), 1.5f) << "column " << x;
                ++checkedColumns;
            }
            EXPECT_GT(checkedColumns, 75);
        }
    }
}

TEST_F(LfoPreview, TooNarrowDisplayDrawsNoCurve)
{
    LFOShapeDisplay display(processor.apvts, "lfoShape1", bandColours[1]);
    display.setSize(2, 30);
    const auto image = mwtest::renderComponent(display);
    EXPECT_EQ(mwtest::countPixelsUnlike(image, image.getBounds(), juce::Colours::transparentBlack, 0), 0);
}

TEST_F(LfoPreview, UnknownParameterShowsSine)
{
    LFOShapeDisplay display(processor.apvts, "noSuchParameter", bandColours[0]);
    display.setSize(102, 42);
    const auto image = mwtest::renderComponent(display);
    const auto stroke = mwtest::over(bandColours[0].withAlpha((juce::uint8) 0xd9), background);
    // A quarter into the cycle the sine is at its top: 21 - 15.2 = 5.8.
    EXPECT_LE(mwtest::nearestDistance(image, { 26.5f, 5.8f }, 1.0f, stroke), 40);
}
