// The spectrum analyser: levels from the feed, the timer's draining, marker dragging, and where the
// markers stand while audio is processed and while it is not.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "TestSignals.h"
#include "editor/controls/SpectrumAnalyzer.h"
#include "editor/support/ScrollTestSupport.h"
#include "processor/PluginProcessor.h"

namespace
{

constexpr int blockSize = SpectrumAnalyzer::fftSize;

// Level of a full-scale sine centred on a bin: its magnitude is 1024, 20 log10(1024) - 20 log10(2048)
// = -6.02 dB, mapped from -80..0 dB to 0..1.
const float fullScaleSineLevel = (20.0f * std::log10(1024.0f) - 20.0f * std::log10(2048.0f) + 80.0f) / 80.0f;

// x in pixels of `hz` on an axis `width` wide from 20 Hz to 20 kHz.
float xOf(float hz, float width)
{
    return width * std::log(hz / 20.0f) / std::log(1000.0f);
}

// The frequency at x on an axis `width` wide.
float hzAt(float x, float width)
{
    return 20.0f * std::pow(1000.0f, x / width);
}

class Analyser : public ::testing::Test
{
protected:
    MottleweftAudioProcessor processor;
    std::unique_ptr<SpectrumAnalyzer> analyser;
    juce::Time clock{ 1000 };

    void SetUp() override
    {
        analyser = std::make_unique<SpectrumAnalyzer>(processor);
        analyser->setSize(1000, 142);
    }

    juce::RangedAudioParameter& parameter(const char* base, int band)
    {
        return *processor.apvts.getParameter(mottleweft::bandParamId(base, band));
    }

    float centreOf(int band)
    {
        auto& centre = parameter("bandCenter", band);
        return centre.convertFrom0to1(centre.getValue());
    }

    void setPlain(const char* base, int band, float value)
    {
        auto& p = parameter(base, band);
        p.setValueNotifyingHost(p.convertTo0to1(value));
    }

    // Publishes each band's effective centre at the given frequency, as the band path does while
    // audio is processed, and lets the analyser see it: the markers then follow these centres.
    void placeMarkers(const std::array<float, 4>& hz)
    {
        for (int band = 0; band < 4; ++band)
            processor.bandDisplayCentre[band] = hz[(size_t) band];
        ++processor.bandDisplayUpdates;
        analyser->timerCallback();
    }

    // Prepares the processor the way a host does.
    void prepare(double rate, int blockSamples)
    {
        processor.setRateAndBufferSizeDetails(rate, blockSamples);
        processor.prepareToPlay(rate, blockSamples);
    }

    // One block of silence through the prepared processor, which publishes the bands' centres.
    void processOneBlock(int numSamples)
    {
        juce::AudioBuffer<float> block(2, numSamples);
        block.clear();
        juce::MidiBuffer midi;
        processor.processBlock(block, midi);
    }

    // Feeds `blocks` blocks of a bin-centred sine and lets one timer step analyse each.
    void analyseSine(int bin, float amplitude, int blocks, double rate)
    {
        const auto signal = testsignals::sine(bin * rate / blockSize, rate, (size_t) blockSize, amplitude);
        for (int i = 0; i < blocks; ++i)
        {
            processor.spectrumFifo.push(signal.data(), blockSize);
            analyser->timerCallback();
        }
    }

    float peakLevel() const
    {
        auto peak = 0.0f;
        for (int i = 0; i < SpectrumAnalyzer::numPoints; ++i)
            peak = juce::jmax(peak, analyser->getDisplayLevel(i));
        return peak;
    }

    juce::MouseEvent mouseAt(float x, bool dragged = false)
    {
        clock = clock + juce::RelativeTime::milliseconds(10);
        const juce::Point<float> position(x, 5.0f);
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, analyser.get(), analyser.get(), clock, position, clock, 1,
                                dragged);
    }

    // A press at `pressX`, a drag to `dragX` and the release.
    void dragFrom(float pressX, float dragX)
    {
        analyser->mouseDown(mouseAt(pressX));
        analyser->mouseDrag(mouseAt(dragX, true));
        analyser->mouseUp(mouseAt(dragX, true));
    }
};

} // namespace

TEST_F(Analyser, FullScaleSineOnABinPeaksAtMinusSixDecibels)
{
    const int bin = 100;
    analyseSine(bin, 1.0f, 30, 48000.0);

    EXPECT_NEAR(fullScaleSineLevel, 0.9247f, 0.0005f);
    EXPECT_NEAR(peakLevel(), fullScaleSineLevel, 0.003f);

    // The peak lies on the points that read the sine's bin; two bins off the level has fallen.
    for (int i = 0; i < SpectrumAnalyzer::numPoints; ++i)
    {
        const auto pointBin = (int) ((1.0f - std::pow(1.0f - i / 512.0f, 0.2f)) * 1024.0f);
        if (pointBin == bin)
        {
            EXPECT_NEAR(analyser->getDisplayLevel(i), fullScaleSineLevel, 0.003f) << "point " << i;
        }
        if (std::abs(pointBin - bin) >= 3)
        {
            EXPECT_LT(analyser->getDisplayLevel(i), 0.5f) << "point " << i;
        }
    }
}

TEST_F(Analyser, LevelsRiseTowardTheSignalOverSeveralBlocks)
{
    analyseSine(100, 1.0f, 1, 48000.0);
    EXPECT_NEAR(peakLevel(), 0.4f * fullScaleSineLevel, 0.003f);
    analyseSine(100, 1.0f, 1, 48000.0);
    EXPECT_NEAR(peakLevel(), 0.64f * fullScaleSineLevel, 0.003f);
}

TEST_F(Analyser, SilenceShowsNoLevel)
{
    analyseSine(100, 1.0f, 30, 48000.0);
    analyseSine(100, 0.0f, 60, 48000.0);
    EXPECT_LT(peakLevel(), 1.0e-6f);

    MottleweftAudioProcessor fresh;
    SpectrumAnalyzer quiet(fresh);
    const auto zeros = testsignals::constant(blockSize, 0.0f);
    fresh.spectrumFifo.push(zeros.data(), blockSize);
    quiet.timerCallback();
    for (int i = 0; i < SpectrumAnalyzer::numPoints; ++i)
        ASSERT_EQ(quiet.getDisplayLevel(i), 0.0f) << "point " << i;
}

TEST_F(Analyser, TimerDrainsEveryFullBlockOfTheFeed)
{
    EXPECT_TRUE(analyser->isTimerRunning());
    EXPECT_EQ(analyser->getTimerInterval(), 16);

    // A full ring (4095 samples) holds one block and the start of the next.
    const auto signal = testsignals::sine(1000.0, 48000.0, 5000);
    processor.spectrumFifo.push(signal.data(), 5000);
    ASSERT_EQ(processor.spectrumFifo.getNumReady(), 4095);
    analyser->timerCallback();
    EXPECT_EQ(processor.spectrumFifo.getNumReady(), 2047);
    EXPECT_GT(peakLevel(), 0.0f);

    // Less than a block waits for the next tick.
    analyser->timerCallback();
    EXPECT_EQ(processor.spectrumFifo.getNumReady(), 2047);
    processor.spectrumFifo.push(signal.data(), 1);
    analyser->timerCallback();
    EXPECT_EQ(processor.spectrumFifo.getNumReady(), 0);
}

TEST_F(Analyser, PausedTimerReadsNothingAndFreezesTheCurve)
{
    analyseSine(100, 1.0f, 5, 48000.0);
    const auto before = peakLevel();

    analyser->setScrollPaused(true);
    const auto zeros = testsignals::constant(blockSize, 0.0f);
    processor.spectrumFifo.push(zeros.data(), blockSize);
    analyser->timerCallback();
    EXPECT_EQ(processor.spectrumFifo.getNumReady(), blockSize);
    EXPECT_EQ(peakLevel(), before);

    analyser->setScrollPaused(false);
    analyser->timerCallback();
    EXPECT_EQ(processor.spectrumFifo.getNumReady(), 0);
    EXPECT_LT(peakLevel(), before);
}

TEST_F(Analyser, DraggingAMarkerSetsItsBandsCentre)
{
    const float width = 1000.0f;
    placeMarkers({ 200.0f, 1000.0f, 5000.0f, 12000.0f });

    struct Case
    {
        const char* name;
        int band;
        float dragX;
        float expectedHz;
    };
    const Case cases[]{
        { "to the middle", 1, 500.0f, hzAt(500.0f, width) },
        { "far left", 1, -80.0f, 20.0f },
        { "left edge", 2, 0.0f, 20.0f },
        { "right edge", 0, width, 20000.0f },
        { "beyond the right edge", 3, width + 150.0f, 20000.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::array<float, 4> before{};
        for (int band = 0; band < 4; ++band)
            before[(size_t) band] = centreOf(band);

        // The press lands a little beside the marker, which follows the effective centre.
        dragFrom(xOf(processor.bandDisplayCentre[c.band], width) + 8.0f, c.dragX);

        for (int band = 0; band < 4; ++band)
            EXPECT_NEAR(centreOf(band), band == c.band ? c.expectedHz : before[(size_t) band], 0.6f)
                << "band " << band;
    }
}

TEST_F(Analyser, PressFarFromEveryMarkerDragsNothing)
{
    placeMarkers({ 200.0f, 1000.0f, 5000.0f, 12000.0f });
    const std::array<float, 4> before{ centreOf(0), centreOf(1), centreOf(2), centreOf(3) };

    // 25 pixels right of band 0's marker, 20 exactly beside band 1's: neither is near enough.
    for (const auto pressX : { xOf(200.0f, 1000.0f) + 25.0f, xOf(1000.0f, 1000.0f) - 20.0f, 5.0f })
    {
        SCOPED_TRACE(pressX);
        dragFrom(pressX, 700.0f);
        for (int band = 0; band < 4; ++band)
            EXPECT_EQ(centreOf(band), before[(size_t) band]) << "band " << band;
    }
}

TEST_F(Analyser, EqualDistancesPickTheLowerBand)
{
    // Bands 1 and 2 on the same spot: the press is as near to both.
    placeMarkers({ 40.0f, 3000.0f, 3000.0f, 15000.0f });
    const auto highBefore = centreOf(2);
    dragFrom(xOf(3000.0f, 1000.0f) + 15.0f, 300.0f);
    EXPECT_NEAR(centreOf(1), hzAt(300.0f, 1000.0f), 0.6f);
    EXPECT_EQ(centreOf(2), highBefore);
}

TEST_F(Analyser, NearerMarkerWins)
{
    // Bands 1 and 2 30 pixels apart; a press 14 from band 2 and 16 from band 1 takes band 2.
    placeMarkers({ 40.0f, hzAt(400.0f, 1000.0f), hzAt(430.0f, 1000.0f), 15000.0f });
    const auto lowBefore = centreOf(1);
    dragFrom(416.0f, 600.0f);
    EXPECT_NEAR(centreOf(2), hzAt(600.0f, 1000.0f), 0.6f);
    EXPECT_EQ(centreOf(1), lowBefore);
}

TEST_F(Analyser, DisabledBandCanBeDraggedAndReleaseEndsTheDrag)
{
    placeMarkers({ 200.0f, 1000.0f, 5000.0f, 12000.0f });
    setPlain("bandEnabled", 2, 0.0f);

    analyser->mouseDown(mouseAt(xOf(5000.0f, 1000.0f)));
    analyser->mouseDrag(mouseAt(900.0f, true));
    EXPECT_NEAR(centreOf(2), hzAt(900.0f, 1000.0f), 0.6f);

    analyser->mouseUp(mouseAt(900.0f, true));
    const auto afterRelease = centreOf(2);
    analyser->mouseDrag(mouseAt(100.0f, true));
    EXPECT_EQ(centreOf(2), afterRelease);
}

// While no audio is processed the markers stand where the parameters put them, once the band path
// has published nothing for 100 ms: a marker left at its last published centre would disagree
// with its label and the CENTER knob, and a press there would drag nothing.
TEST_F(Analyser, MarkersFollowTheParametersOnceTheBandPathStopsPublishing)
{
    const float width = 1000.0f;
    mwtest::ManualUiClock uiClock(100000);
    setPlain("bandCenter", 0, 435.0f);
    prepare(48000.0, 512);
    processOneBlock(512);
    ASSERT_NEAR(processor.bandDisplayCentre[0], 435.0f, 0.5f);
    analyser->timerCallback();

    // The marker is dragged to 200 Hz; no block follows, and for now the marker stays at 435 Hz.
    dragFrom(xOf(435.0f, width) + 3.0f, xOf(200.0f, width));
    ASSERT_NEAR(centreOf(0), 200.0f, 1.0f);
    uiClock.advance(90);
    analyser->timerCallback();
    dragFrom(xOf(200.0f, width) + 3.0f, xOf(300.0f, width));
    EXPECT_NEAR(centreOf(0), 200.0f, 1.0f) << "the marker left the band path's centre too early";

    uiClock.advance(10);
    analyser->timerCallback();
    dragFrom(xOf(200.0f, width) + 3.0f, xOf(300.0f, width));
    EXPECT_NEAR(centreOf(0), 300.0f, 1.0f) << "the marker does not stand at its parameter";

    // Audio again: the markers follow the band path at once.
    processor.bandDisplayCentre[0] = 435.0f;
    ++processor.bandDisplayUpdates;
    analyser->timerCallback();
    dragFrom(xOf(435.0f, width) + 3.0f, xOf(500.0f, width));
    EXPECT_NEAR(centreOf(0), 500.0f, 1.0f);
}

// A host that hands over long blocks publishes seldom: the markers wait two blocks for the next.
TEST_F(Analyser, LongBlocksKeepTheMarkersOnTheBandPathForTwoBlocks)
{
    const float width = 1000.0f;
    mwtest::ManualUiClock uiClock(100000);
    prepare(44100.0, 8192); // 186 ms a block
    processOneBlock(8192);
    const auto published = processor.bandDisplayCentre[0].load();
    analyser->timerCallback();
    setPlain("bandCenter", 0, 600.0f);

    uiClock.advance(360);
    analyser->timerCallback();
    dragFrom(xOf(600.0f, width) + 3.0f, xOf(700.0f, width));
    EXPECT_NEAR(centreOf(0), 600.0f, 1.0f) << "the marker left " << published << " Hz too early";

    uiClock.advance(20);
    analyser->timerCallback();
    dragFrom(xOf(600.0f, width) + 3.0f, xOf(700.0f, width));
    EXPECT_NEAR(centreOf(0), 700.0f, 1.0f);
}

TEST(AnalyserLabels, CentreLabelSwitchesToKilohertzAt1000)
{
    EXPECT_EQ(SpectrumAnalyzer::bandLabelText(20.0f), "20Hz");
    EXPECT_EQ(SpectrumAnalyzer::bandLabelText(950.0f), "950Hz");
    EXPECT_EQ(SpectrumAnalyzer::bandLabelText(999.0f), "999Hz");
    EXPECT_EQ(SpectrumAnalyzer::bandLabelText(1000.0f), "1.0k");
    EXPECT_EQ(SpectrumAnalyzer::bandLabelText(12000.0f), "12.0k");
    EXPECT_EQ(SpectrumAnalyzer::bandLabelText(20000.0f), "20.0k");
}

TEST_F(Analyser, AnalyserWithoutWidthSetsNoCentre)
{
    // Every marker sits at x 0 and a press there picks one, but no position maps to a frequency.
    analyser->setSize(0, 142);
    const auto before = centreOf(0);
    dragFrom(0.0f, 0.0f);
    EXPECT_EQ(centreOf(0), before);
    EXPECT_TRUE(std::isfinite(centreOf(0)));
}
