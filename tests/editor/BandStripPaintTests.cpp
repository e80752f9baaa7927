// How a band strip draws itself, read from rendered pixels: the band-coloured top bar (brighter
// while frozen), the panel and the section boxes, the dimmed look of a disabled band, and the
// MIDI-learn ring around the knob that waits for a controller.

#include <memory>

#include <gtest/gtest.h>

#include "editor/controls/BandStrip.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/Palette.h"
#include "editor/support/BandStripAccess.h"
#include "editor/support/FixedClockLookAndFeel.h"
#include "editor/support/Rendering.h"
#include "processor/PluginProcessor.h"

namespace
{

using mwtest::colourDistance;
using mwtest::over;

const juce::Colour background = bgDark;

class BandStripPaint : public ::testing::Test
{
protected:
    MottleweftAudioProcessor processor;
    mwtest::FixedClockLookAndFeel lookAndFeel; // a learning ring at its strongest
    juce::Component content;
    std::unique_ptr<BandStrip> strips[4];

    void SetUp() override
    {
        content.setLookAndFeel(&lookAndFeel);
        content.setBounds(0, 0, 4 * 221, 1356);
    }

    void TearDown() override
    {
        for (auto& strip : strips)
            strip.reset();
        content.setLookAndFeel(nullptr);
    }

    BandStrip& makeStrip(int band)
    {
        strips[band] = std::make_unique<BandStrip>(processor, band, processor.apvts);
        content.addAndMakeVisible(*strips[band]);
        strips[band]->setBounds(band * 221, 0, 215, 1356);
        return *strips[band];
    }

    void set(const juce::String& id, bool on)
    {
        processor.apvts.getParameter(id)->setValueNotifyingHost(on ? 1.0f : 0.0f);
    }
};

constexpr int tolerance = 2;

} // namespace

TEST_F(BandStripPaint, ActiveBandShowsItsAccentOnThePanel)
{
    auto& strip = makeStrip(0);
    const auto image = mwtest::renderComponent(strip, background);
    mwtest::saveTestImage(image, "band-strip-active");

    EXPECT_LE(colourDistance(image.getPixelAt(107, 3), bandColours[0]), tolerance);
    EXPECT_LE(colourDistance(image.getPixelAt(3, 300), bgPanel), tolerance);
    EXPECT_LE(colourDistance(image.getPixelAt(5, 500), sectionBg), tolerance);  // gate box
    EXPECT_LE(colourDistance(image.getPixelAt(5, 1000), sectionBg), tolerance); // LFO box
    // Outside the rounded panel the background shows.
    EXPECT_LE(colourDistance(image.getPixelAt(0, 300), background), tolerance);
    // The top bar is 3 pixels high.
    EXPECT_LE(colourDistance(image.getPixelAt(107, 6), bgPanel), tolerance);
}

TEST_F(BandStripPaint, FrozenBandBrightensTheTopBarAndTintsThePanel)
{
    const juce::uint32 brighter[] { 0xffffe066, 0xffff8fe0, 0xff66eaff, 0xffcc99ff };
    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE(band);
        set("grainFreeze" + juce::String(band), true);
        auto& strip = makeStrip(band);
        const auto image = mwtest::renderComponent(strip, background);
        if (band == 1)
            mwtest::saveTestImage(image, "band-strip-frozen");

        EXPECT_LE(colourDistance(image.getPixelAt(107, 3), juce::Colour(brighter[band])), tolerance);
        const auto tinted = over(bandColours[band].withAlpha((juce::uint8) 0x1a), bgPanel);
        EXPECT_LE(colourDistance(image.getPixelAt(3, 300), tinted), tolerance);
        EXPECT_LE(colourDistance(image.getPixelAt(5, 500), sectionBg), tolerance);
    }
}

TEST_F(BandStripPaint, DisabledBandIsDrawnAtLowAlphaWithoutTheFreezeTint)
{
    set("bandEnabled2", false);
    set("grainFreeze2", true);
    auto& strip = makeStrip(2);
    const auto image = mwtest::renderComponent(strip, background);
    mwtest::saveTestImage(image, "band-strip-disabled");

    const auto panel = over(bgPanel.withAlpha((juce::uint8) 89), background);
    EXPECT_LE(colourDistance(image.getPixelAt(3, 300), panel), tolerance);
    EXPECT_LE(
        colourDistance(image.getPixelAt(107, 3), over(bandColours[2].withAlpha((juce::uint8) 0x4c), panel)),
        tolerance);
    EXPECT_LE(colourDistance(image.getPixelAt(5, 500), over(sectionBg.withAlpha((juce::uint8) 89), panel)),
              tolerance);
}

TEST_F(BandStripPaint, SwitchChangesRepaintTheStrip)
{
    auto& strip = makeStrip(3);
    auto image = mwtest::renderComponent(strip, background);
    EXPECT_LE(colourDistance(image.getPixelAt(107, 3), bandColours[3]), tolerance);

    set("bandEnabled3", false);
    image = mwtest::renderComponent(strip, background);
    const auto panel = over(bgPanel.withAlpha((juce::uint8) 89), background);
    EXPECT_LE(colourDistance(image.getPixelAt(3, 300), panel), tolerance);

    set("bandEnabled3", true);
    set("grainFreeze3", true);
    image = mwtest::renderComponent(strip, background);
    EXPECT_LE(colourDistance(image.getPixelAt(107, 3), juce::Colour(0xffcc99ff)), tolerance);
}

TEST_F(BandStripPaint, ClosedSectionsDrawNoBox)
{
    auto& strip = makeStrip(1);
    strip.gateVisible = false;
    strip.setGateChildrenVisible(false);
    strip.setBounds(221, 0, 215, BandStrip::naturalHeight(true, false, true));
    const auto image = mwtest::renderComponent(strip, background);
    mwtest::saveTestImage(image, "band-strip-gate-closed");

    // Where the gate box was, the panel shows, up to the LFO box that now begins at 460.
    EXPECT_LE(colourDistance(image.getPixelAt(5, 450), bgPanel), tolerance);
    EXPECT_LE(colourDistance(image.getPixelAt(5, 470), sectionBg), tolerance);
}

TEST_F(BandStripPaint, TinyStripDrawsNoTopBar)
{
    auto& strip = makeStrip(0);
    strip.setBounds(0, 0, 215, 3);
    // The strip's own drawing only: the knobs of rows without height stick out over the top.
    juce::Image image(juce::Image::ARGB, 215, 3, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(background);
    strip.paint(g);
    for (int x = 0; x < 215; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_GT(colourDistance(image.getPixelAt(x, y), bandColours[0]), 40) << x << "," << y;
}

TEST_F(BandStripPaint, FourStripsSideBySide)
{
    set("grainFreeze1", true);
    set("bandEnabled3", false);
    for (int band = 0; band < 4; ++band)
        makeStrip(band);
    const auto image = mwtest::renderComponent(content, background);
    mwtest::saveTestImage(image, "band-strips");

    // Each strip's top bar in its own colour, at the same place in its column.
    EXPECT_LE(colourDistance(image.getPixelAt(107, 3), bandColours[0]), tolerance);
    EXPECT_LE(colourDistance(image.getPixelAt(221 + 107, 3), juce::Colour(0xffff8fe0)), tolerance);
    EXPECT_LE(colourDistance(image.getPixelAt(442 + 107, 3), bandColours[2]), tolerance);
}

// The ring lies 5 pixels outside the dial's track, which leaves it wider than the 43-pixel knob
// and higher than its dial: drawn whole, its pixels show on all four sides, over the panel and,
// below, over the top of the value box.
TEST_F(BandStripPaint, LearningRingIsDrawnWholeAroundItsKnob)
{
    auto& strip = makeStrip(0);
    BandStripTestAccess view(strip);
    processor.midiLearn.setLearnTarget("bandCenter0");
    strip.repaintKnobs();
    const auto image = mwtest::renderComponent(strip, background);
    mwtest::saveTestImage(image, "band-strip-learning-ring");

    auto& knob = view.centerKnob;
    const auto dial = knob.getLookAndFeel().getSliderLayout(knob).sliderBounds.toFloat() + knob.getPosition().toFloat();
    const auto centre = dial.getCentre();
    const auto radius = juce::jmin(dial.getWidth(), dial.getHeight()) * 0.42f + 5.0f;

    const struct
    {
        const char* side;
        juce::Point<float> direction;
        bool outsideTheKnob;
        juce::Colour beneath;
    } sides[] = {
        { "left", { -1.0f, 0.0f }, true, bgPanel },
        { "right", { 1.0f, 0.0f }, true, bgPanel },
        { "top", { 0.0f, -1.0f }, true, bgPanel },
        { "bottom", { 0.0f, 1.0f }, false, bgMid },
    };
    for (const auto& side : sides)
    {
        SCOPED_TRACE(side.side);
        const auto point = centre + side.direction * radius;
        EXPECT_EQ(knob.getBounds().toFloat().contains(point), !side.outsideTheKnob) << point.toString();
        EXPECT_LE(mwtest::nearestDistance(image, point, 1.0f, over(bandColours[0].withAlpha(0.7f), side.beneath)), 8);
    }

    // The ring goes with the learning.
    processor.midiLearn.cancelLearn();
    strip.repaintKnobs();
    const auto after = mwtest::renderComponent(strip, background);
    EXPECT_LE(mwtest::nearestDistance(after, centre + juce::Point<float>(-radius, 0.0f), 1.0f, bgPanel), tolerance);
}
