// The spectrum analyser's picture: grid, band regions with centre lines, markers and labels, where
// they stand while no audio is processed, the curve's place on the frequency axis, and the
// auto-gain of the collapsed size.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "TestSignals.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/Palette.h"
#include "editor/controls/SpectrumAnalyzer.h"
#include "editor/support/Rendering.h"
#include "editor/support/ScrollTestSupport.h"
#include "processor/PluginProcessor.h"

namespace
{

constexpr int blockSize = SpectrumAnalyzer::fftSize;
constexpr int width = 884; // the analyser's width in the 900-unit design
const juce::Colour background(0xff050505);
const juce::Colour gridColour(0xff1e1e1e);
const juce::Colour gridTextColour(0xff444444);

float xOf(float hz)
{
    return (float) width * std::log(hz / 20.0f) / std::log(1000.0f);
}

int columnOf(float hz)
{
    return (int) xOf(hz);
}

// The amplitude of a bin-centred sine that shows at `level` (0 to 1): its bin's magnitude is 1024
// times the amplitude, 0 dB is a magnitude of 2048, and -80..0 dB maps to 0..1.
float amplitudeForLevel(float level)
{
    return std::pow(10.0f, (80.0f * level - 80.0f + 20.0f * std::log10(2048.0f)) / 20.0f) / 1024.0f;
}

juce::Colour withAlpha(juce::Colour colour, int alpha)
{
    return colour.withAlpha((juce::uint8) alpha);
}

// A pixel of the curve's line: far greener than anything else the analyser draws.
bool isCurveLine(juce::Colour pixel)
{
    return pixel.getGreen() > pixel.getRed() + 60 && pixel.getGreen() > pixel.getBlue() + 20;
}

// The top of the curve's line, left of `maxX`: its highest pixel and that pixel's column.
juce::Point<int> curveTop(const juce::Image& image, int maxX)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < maxX; ++x)
            if (isCurveLine(image.getPixelAt(x, y)))
                return { x, y };
    return { -1, -1 };
}

int countPixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    const auto clipped = area.getIntersection(image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (mwtest::colourDistance(image.getPixelAt(x, y), colour) <= tolerance)
                ++count;
    return count;
}

class AnalyserPicture : public ::testing::Test
{
protected:
    MottleweftAudioProcessor processor;
    MottleweftLookAndFeel lookAndFeel;
    std::unique_ptr<SpectrumAnalyzer> analyser;

    void SetUp() override { makeAnalyser(142); }

    void TearDown() override { analyser.reset(); }

    void makeAnalyser(int height)
    {
        analyser = std::make_unique<SpectrumAnalyzer>(processor);
        analyser->setLookAndFeel(&lookAndFeel);
        analyser->setSize(width, height);
    }

    void setPlain(const char* base, int band, float value) { setPlainOf(processor, base, band, value); }

    static void setPlainOf(MottleweftAudioProcessor& owner, const char* base, int band, float value)
    {
        auto* p = owner.apvts.getParameter(mottleweft::bandParamId(base, band));
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    // Parameters and effective values alike, so labels and regions agree whether or not the
    // analyser follows the band path.
    static void placeBandsOf(MottleweftAudioProcessor& owner, const std::array<float, 4>& hz, float widthPercent)
    {
        for (int band = 0; band < 4; ++band)
        {
            setPlainOf(owner, "bandCenter", band, hz[(size_t) band]);
            setPlainOf(owner, "bandWidth", band, widthPercent);
            owner.bandDisplayCentre[band] = hz[(size_t) band];
            owner.bandDisplayWidth[band] = widthPercent;
        }
    }

    void placeBands(const std::array<float, 4>& hz, float widthPercent) { placeBandsOf(processor, hz, widthPercent); }

    // Narrow bands at the right end, out of the curve's way.
    static void moveBandsAsideOf(MottleweftAudioProcessor& owner)
    {
        placeBandsOf(owner, { 19000.0f, 19000.0f, 19000.0f, 19000.0f }, 0.1f);
    }

    void moveBandsAside() { moveBandsAsideOf(processor); }

    void analyseSine(int bin, float amplitude, double rate)
    {
        const auto signal = testsignals::sine(bin * rate / blockSize, rate, (size_t) blockSize, amplitude);
        for (int i = 0; i < 30; ++i)
        {
            processor.spectrumFifo.push(signal.data(), blockSize);
            analyser->timerCallback();
        }
    }
};

} // namespace

TEST_F(AnalyserPicture, GridBandRegionsMarkersAndLabels)
{
    placeBands({ 150.0f, 800.0f, 4000.0f, 12000.0f }, 50.0f);
    setPlain("bandEnabled", 3, 0.0f);
    const auto image = mwtest::renderComponent(*analyser);
    mwtest::saveTestImage(image, "analyser-bands");
    const auto plotH = 142 - 16;

    // Grid lines run the full height; 50 Hz lies outside every band.
    EXPECT_EQ(image.getPixelAt(columnOf(50.0f), 60), gridColour);
    EXPECT_EQ(image.getPixelAt(columnOf(50.0f), 141), gridColour);
    EXPECT_EQ(image.getPixelAt(columnOf(50.0f) + 2, 60), background);
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(10000.0f), 60),
                                     mwtest::over(withAlpha(bandColours[3], 0x0f), gridColour)),
              1);
    for (const auto hz : { 50.0f, 100.0f, 1000.0f, 10000.0f })
    {
        SCOPED_TRACE(hz);
        const juce::Rectangle<int> label(columnOf(hz) - 12, 142 - 14, 24, 12);
        EXPECT_GT(mwtest::countPixelsUnlike(image, label, background, 8), 8);
        EXPECT_LE(mwtest::nearestDistance(image, label.getCentre().toFloat(), 8.0f, gridTextColour), 24);
    }
    EXPECT_EQ(mwtest::countPixelsUnlike(image, { 130, 128, 30, 12 }, background, 0), 0);

    // At width 50 % a band spans one octave each side of its centre: regions, then lines, markers.
    struct Band
    {
        int band;
        float hz;
        bool enabled;
    };
    for (const auto& b : { Band{ 1, 800.0f, true }, Band{ 2, 4000.0f, true }, Band{ 3, 12000.0f, false } })
    {
        SCOPED_TRACE(b.band);
        const auto colour = bandColours[b.band];
        const auto region = mwtest::over(withAlpha(colour, b.enabled ? 0x33 : 0x0f), background);
        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(b.hz * 1.3f), 60), region), 1);
        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(b.hz / 1.4f), 60), region), 1);
        EXPECT_NE(image.getPixelAt(columnOf(b.hz / 2.1f), 60), region);
        if (b.hz * 2.1f < 20000.0f)
        {
            EXPECT_NE(image.getPixelAt(columnOf(b.hz * 2.1f), 60), region);
        }

        const auto line = mwtest::over(withAlpha(colour, b.enabled ? 0xe6 : 0x4c), region);
        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(b.hz), 60), line), 1);
        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(b.hz), plotH - 3), line), 1);
        EXPECT_EQ(image.getPixelAt(columnOf(b.hz), plotH + 4),
                  image.getPixelAt(columnOf(b.hz) + 1, plotH + 4));

        const auto marker = b.enabled ? colour : mwtest::over(withAlpha(colour, 0x66), region);
        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(b.hz) + 2, 2), marker), 1);
        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(b.hz) + 8, 2), region), 1);

        const juce::Rectangle<int> label(columnOf(b.hz) - 24, 12, 48, 12);
        EXPECT_GT(countPixelsNear(image, label, marker, 16), 5);
        if (!b.enabled)
        {
            EXPECT_EQ(countPixelsNear(image, label, colour, 40), 0);
        }
    }
}

TEST_F(AnalyserPicture, DraggedMarkerTurnsWhite)
{
    placeBands({ 150.0f, 800.0f, 4000.0f, 12000.0f }, 50.0f);
    const juce::Point<float> press(xOf(4000.0f), 3.0f);
    const juce::MouseEvent down(juce::Desktop::getInstance().getMainMouseSource(), press, {}, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, analyser.get(), analyser.get(), juce::Time(1000), press,
                                juce::Time(1000), 1, false);
    analyser->mouseDown(down);
    const auto dragging = mwtest::renderComponent(*analyser);
    mwtest::saveTestImage(dragging, "analyser-dragging");
    EXPECT_EQ(dragging.getPixelAt(columnOf(4000.0f) + 2, 2), juce::Colours::white);
    EXPECT_EQ(dragging.getPixelAt(columnOf(800.0f) + 2, 2), bandColours[1]);

    analyser->mouseUp(down);
    EXPECT_EQ(mwtest::renderComponent(*analyser).getPixelAt(columnOf(4000.0f) + 2, 2), bandColours[2]);
}

// The band path published 435 Hz for band 0, then the marker was dragged to 250 Hz with no audio
// processed since: once the band path has been silent for 100 ms, marker, centre line, region and
// label all stand at 250 Hz, where the label says.
TEST_F(AnalyserPicture, WithoutAudioTheMarkerStandsWhereItsLabelSays)
{
    mwtest::ManualUiClock uiClock(100000);
    placeBands({ 435.0f, 2500.0f, 5000.0f, 12500.0f }, 20.0f);
    ++processor.bandDisplayUpdates;
    analyser->timerCallback();
    setPlain("bandCenter", 0, 250.0f);
    uiClock.advance(100);
    analyser->timerCallback();
    const auto image = mwtest::renderComponent(*analyser);
    mwtest::saveTestImage(image, "analyser-without-audio");

    const auto colour = bandColours[0];
    const auto region = mwtest::over(withAlpha(colour, 0x33), background);
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(250.0f) + 2, 2), colour), 1);
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(columnOf(250.0f), 60), mwtest::over(withAlpha(colour, 0xe6), region)),
              1);
    EXPECT_EQ(image.getPixelAt(columnOf(435.0f) + 2, 2), background);
    EXPECT_EQ(image.getPixelAt(columnOf(435.0f), 60), background);
    const juce::Rectangle<int> label(columnOf(250.0f) - 24, 12, 48, 12);
    EXPECT_GT(countPixelsNear(image, label, colour, 16), 5);
}

TEST_F(AnalyserPicture, SilenceIsAFlatLineAtTheBottom)
{
    moveBandsAside();
    const auto image = mwtest::renderComponent(*analyser);
    const auto plotH = 142 - 16;
    for (const auto x : { 5, 200, 500, 800 })
    {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isCurveLine(image.getPixelAt(x, plotH - 1)) || isCurveLine(image.getPixelAt(x, plotH)));
        for (int y = 0; y < plotH - 2; ++y)
            ASSERT_FALSE(isCurveLine(image.getPixelAt(x, y))) << "y " << y;
    }
}

TEST_F(AnalyserPicture, CurvePeaksAtTheSineOnTheProcessorsRate)
{
    struct Case
    {
        const char* name;
        double preparedRate; // 0: never prepared, the curve assumes 44100
        double signalRate;
    };
    for (const auto& c : { Case{ "unprepared", 0.0, 44100.0 }, Case{ "96k", 96000.0, 96000.0 } })
    {
        SCOPED_TRACE(c.name);
        MottleweftAudioProcessor fresh;
        if (c.preparedRate > 0.0)
            fresh.setRateAndBufferSizeDetails(c.preparedRate, 512);
        SpectrumAnalyzer display(fresh);
        display.setSize(width, 142);
        moveBandsAsideOf(fresh);

        const int bin = 40;
        const auto signal = testsignals::sine(bin * c.signalRate / blockSize, c.signalRate, (size_t) blockSize);
        for (int i = 0; i < 30; ++i)
        {
            fresh.spectrumFifo.push(signal.data(), blockSize);
            display.timerCallback();
        }
        const auto image = mwtest::renderComponent(display);
        mwtest::saveTestImage(image, juce::String("analyser-sine-") + c.name);

        // The peak: -6 dB, 92 % of the plot's 126-pixel height.
        const auto top = curveTop(image, 800);
        const auto expectedX = xOf((float) (bin * c.signalRate / blockSize));
        EXPECT_NEAR((float) top.x, expectedX, 4.0f);
        EXPECT_NEAR((float) top.y, 126.0f * (1.0f - 0.9247f), 1.5f);
    }
}

TEST_F(AnalyserPicture, CollapsedSizeDrawsQuietInputLarger)
{
    struct Case
    {
        int height;
        float level;
        float drawnLevel;
    };
    const Case cases[]{
        { 60, 0.3f, 0.98f },                      // gain 0.98 / 0.3
        { 60, 0.1f, 0.5f },                       // gain stops at 5
        { 60, 0.04f, 0.04f },                     // too quiet for any gain
        { 79, 0.3f, 0.98f },  { 80, 0.3f, 0.3f }, // the full size draws the level as it is
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.height) + " high at level " + juce::String(c.level));
        makeAnalyser(c.height);
        moveBandsAside();

        analyseSine(60, amplitudeForLevel(c.level), 48000.0);

        // The gain follows a slow peak of the curve, one step per picture.
        juce::Image image;
        for (int i = 0; i < 80; ++i)
            image = mwtest::renderComponent(*analyser);
        mwtest::saveTestImage(image, "analyser-small-" + juce::String(c.height) + "-" +
                                         juce::String(juce::roundToInt(c.level * 100.0f)));

        const auto plotH = (float) (c.height - 16);
        EXPECT_NEAR((float) curveTop(image, 800).y, plotH - plotH * c.drawnLevel, 1.5f);
    }
}
