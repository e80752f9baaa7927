// Where a band strip puts its controls: the rectangles at the reference width of 215 pixels with
// every section open and with each one closed, the strip's height for every combination of open
// sections, and which children each section's visibility switch covers.

#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "editor/controls/BandStrip.h"
#include "editor/controls/Fonts.h"
#include "editor/support/BandStripAccess.h"
#include "processor/PluginProcessor.h"

namespace
{

using R = juce::Rectangle<int>;

// Each test gets a fresh processor and strip, so flags and bounds set by one test never reach the
// next. The usual path is open(), which lays the strip out, then comparisons read through view.
class BandStripLayout : public ::testing::Test
{
protected:
    // The order of these members matters: the strip is built from the processor and the view is
    // bound to the strip, so each needs the one above it. Destruction runs the other way, and the
    // strip goes before its processor. The view stays tied to this one strip, so a test must not
    // replace it.
    MottleweftAudioProcessor processor;
    std::unique_ptr<BandStrip> strip = std::make_unique<BandStrip>(processor, 0, processor.apvts);
    BandStripTestAccess view { *strip };
    const int fw = syncFieldW();
    const int sw = syncSlashW();

    void open(bool core, bool gate, bool lfo, int width = 215)
    {
        // A section takes two steps, because the setters leave the flags alone: the flag steers
        // the layout, the setter shows or hides the children. With only one of them, the positions
        // and the visible children would disagree.
        strip->coreVisible = core;
        strip->setCoreChildrenVisible(core);
        strip->gateVisible = gate;
        strip->setGateChildrenVisible(gate);
        strip->lfoVisible = lfo;
        strip->setLfoChildrenVisible(lfo);
        strip->setBounds(0, 0, width, BandStrip::naturalHeight(core, gate, lfo));
        strip->resized(); // also when only the flags changed
    }

    // Where a division pair lies in a row area: centred, fields fw wide, the slash sw wide.
    void expectPair(SyncDivSlider& num, juce::Label& slash, SyncDivSlider& den, R area)
    {
        // The 4 stands for two gaps of 2 pixels beside the slash. If fw were 30 and sw 8, an area
        // at x 38 and 171 wide would leave 171 - 8 - 60 - 4 = 99, so the pair would start at 38 +
        // 49 = 87. In an area too narrow for the pair, jmax keeps the start at the left edge.
        const auto x = area.getX() + juce::jmax(0, (area.getWidth() - sw - 2 * fw - 4) / 2);
        EXPECT_EQ(num.getBounds(), R(x, area.getY(), fw, area.getHeight()));
        EXPECT_EQ(slash.getBounds(), R(x + fw + 2, area.getY(), sw, area.getHeight()));
        EXPECT_EQ(den.getBounds(), R(x + fw + 2 + sw + 2, area.getY(), fw, area.getHeight()));
    }

    // The lowest edge of every visible child and of the two section boxes.
    int lowestEdge() const
    {
        // The boxes are plain rectangles, not children, so the loop below would miss them. A
        // closed section's box is R() with bottom 0, which never raises the result; with
        // everything closed the answer is 0.
        int bottom = juce::jmax(view.gateBox.getBottom(), view.lfoBox.getBottom());
        for (auto* child : strip->getChildren())
            if (child->isVisible())
                bottom = juce::jmax(bottom, child->getBottom());
        return bottom;
    }
};

} // namespace

TEST_F(BandStripLayout, CoreSectionAtTheReferenceWidth)
{
    open(true, true, true);
    // An assertion that ends the test, since the rectangles below hold only at this height.
    ASSERT_EQ(strip->getHeight(), 1356);

    EXPECT_EQ(view.bandLabel.getBounds(), R(6, 32, 163, 22));
    EXPECT_EQ(view.powerButton.getBounds(), R(169, 34, 40, 18));
    EXPECT_EQ(view.centerKnob.getBounds(), R(35, 58, 43, 59));
    EXPECT_EQ(view.widthKnob.getBounds(), R(137, 58, 43, 59));
    EXPECT_EQ(view.centerLabel.getBounds(), R(6, 119, 101, 14));
    EXPECT_EQ(view.widthLabel.getBounds(), R(107, 119, 102, 14));

    // The 203 inner pixels split into cells of 50, and the last one takes the 3 left over.
    const int cellX[] { 6, 56, 106, 156 };
    const int cellW[] { 50, 50, 50, 53 };
    // A 43-pixel knob leaves 7 pixels in a 50-pixel cell, 4 to its left and 3 to its right; in the
    // last cell it leaves 10, 5 on each side.
    const int knobX[] { 10, 60, 110, 161 };
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE(i);
        // A row is 59 of knob, 2 of gap, 14 of label and 4 of space. Knob 9 is in row 2, column 1,
        // at y 137 + 158 = 295.
        const auto rowY = 137 + (i / 4) * 79;
        EXPECT_EQ(view.coreKnobs[i].getBounds(), R(knobX[i % 4], rowY, 43, 59));
        EXPECT_EQ(view.coreLabels[i].getBounds(), R(cellX[i % 4], rowY + 61, cellW[i % 4], 14));
    }

    EXPECT_EQ(view.freezeButton.getBounds(), R(8, 374, 97, 22));
    EXPECT_EQ(view.grainSyncButton.getBounds(), R(109, 374, 98, 22));
    EXPECT_EQ(view.grainDivLabel.getBounds(), R(6, 406, 32, 18));
    expectPair(view.grainDivNum, view.grainDivSlash, view.grainDivDen, R(38, 406, 171, 18));
}

TEST_F(BandStripLayout, GateAndLfoSectionsAtTheReferenceWidth)
{
    open(true, true, true);

    EXPECT_EQ(view.gateTitle.getBounds(), R(6, 444, 203, 16));
    EXPECT_EQ(view.gateButton.getBounds(), R(6, 465, 44, 20));
    EXPECT_EQ(view.gateDivLabel.getBounds(), R(54, 464, 32, 22));
    expectPair(view.gateDivNum, view.gateDivSlash, view.gateDivDen, R(86, 464, 123, 22));
    const int knobX[] { 10, 60, 110, 161 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.gateKnobs[i].getBounds(), R(knobX[i], 490, 43, 59));
    // The box reaches 2 pixels past the content on each side and begins 4 above the title: 6 - 2,
    // 444 - 4, 203 + 4.
    EXPECT_EQ(view.gateBox, R(4, 440, 207, 129));

    EXPECT_EQ(view.lfoTitle.getBounds(), R(6, 589, 203, 16));
    EXPECT_EQ(view.shapePreview.getBounds(), R(6, 609, 203, 30));
    EXPECT_EQ(view.lfoOnButton.getBounds(), R(6, 644, 24, 22));
    EXPECT_EQ(view.lfoSyncButton.getBounds(), R(32, 644, 32, 22));
    EXPECT_EQ(view.lfoRateLabel.getBounds(), R(67, 643, 24, 24));
    EXPECT_EQ(view.lfoRateSlider.getBounds(), R(91, 643, 74, 24));
    EXPECT_EQ(view.shapeBox.getBounds(), R(168, 643, 41, 24));
    EXPECT_EQ(view.lfoDivLabel.getBounds(), R(6, 670, 32, 18));
    expectPair(view.lfoDivNum, view.lfoDivSlash, view.lfoDivDen, R(38, 670, 171, 18));
    EXPECT_EQ(view.depthHeader.getBounds(), R(70, 694, 50, 14));
    EXPECT_EQ(view.phaseHeader.getBounds(), R(120, 694, 50, 14));
    EXPECT_EQ(view.multHeader.getBounds(), R(170, 694, 39, 14));

    for (int r = 0; r < 10; ++r)
    {
        SCOPED_TRACE(r);
        // Ten rows of 64 from 710 end at 1350, the bottom of the LFO box, 6 above the strip's end.
        const auto rowY = 710 + 64 * r;
        EXPECT_EQ(view.targetLabels[r].getBounds(), R(6, rowY + 16, 64, 14));
        EXPECT_EQ(view.depthKnobs[r].getBounds(), R(71, rowY + 2, 48, 59));
        EXPECT_EQ(view.phaseKnobs[r].getBounds(), R(121, rowY + 2, 48, 59));
        EXPECT_EQ(view.multFields[r].getBounds(), R(172, rowY + 13, 34, 20));
    }
    EXPECT_EQ(view.lfoBox, R(4, 585, 207, 765));
}

TEST_F(BandStripLayout, ClosedCoreMovesEverythingUpToTheTop)
{
    open(false, true, true);
    // The core takes 404 pixels, so each y below is 404 less than with all sections open: the LFO
    // title goes from 589 to 185.
    EXPECT_EQ(strip->getHeight(), 952);
    // Header bands of the band section (0 to 20) and of the gate (20 to 40) come first.
    EXPECT_EQ(view.gateTitle.getBounds(), R(6, 40, 203, 16));
    EXPECT_EQ(view.gateBox, R(4, 36, 207, 129));
    EXPECT_EQ(view.lfoTitle.getY(), 185);
    EXPECT_EQ(view.lfoBox, R(4, 181, 207, 765));
    EXPECT_EQ(view.depthKnobs[0].getBounds(), R(71, 308, 48, 59));
}

TEST_F(BandStripLayout, ClosedGateLeavesNoBoxAndTheLfoFollowsItsHeader)
{
    open(true, false, true);
    EXPECT_EQ(strip->getHeight(), 1231);
    EXPECT_TRUE(view.gateBox.isEmpty());
    // Stricter than isEmpty(), which would also accept a rectangle without area at some other
    // position.
    EXPECT_EQ(view.gateBox, R());
    EXPECT_EQ(view.grainDivLabel.getBounds(), R(6, 406, 32, 18));
    // The gate takes 125 pixels: 589 - 125 = 464. The grain row above it stays where it was.
    EXPECT_EQ(view.lfoTitle.getBounds(), R(6, 464, 203, 16));
    EXPECT_EQ(view.lfoBox, R(4, 460, 207, 765));
}

TEST_F(BandStripLayout, ClosedLfoLeavesNoBox)
{
    open(true, true, false);
    EXPECT_EQ(strip->getHeight(), 589);
    EXPECT_EQ(view.lfoBox, R());
    EXPECT_EQ(view.gateBox, R(4, 440, 207, 129));
}

TEST_F(BandStripLayout, NaturalHeightHoldsEveryOpenSection)
{
    struct Case
    {
        bool core, gate, lfo;
        int height;
        int lowest; // lowest edge of what is shown; below it only margin and header bands
    };
    // The heights add up from 60 for three header bands, 404 for the core, 125 for the gate and
    // 767 for the LFO: core and LFO give 60 + 404 + 767 = 1231. With the LFO open, the lowest edge
    // is 6 above the end; otherwise the header bands of the closed sections follow it, as in 464 -
    // 40 = 424.
    const Case cases[] {
        { true, true, true, 1356, 1350 }, { true, true, false, 589, 569 }, { true, false, true, 1231, 1225 },
        { true, false, false, 464, 424 }, { false, true, true, 952, 946 }, { false, true, false, 185, 165 },
        { false, false, true, 827, 821 }, { false, false, false, 60, 0 },
    };
    for (const auto& c : cases)
    {
        // The trace reads as three digits: 101 means core and LFO open, gate closed.
        SCOPED_TRACE(juce::String((int) c.core) + juce::String((int) c.gate) + juce::String((int) c.lfo));
        open(c.core, c.gate, c.lfo);
        EXPECT_EQ(strip->getHeight(), c.height);
        EXPECT_EQ(lowestEdge(), c.lowest);
        // Hidden children are exempt, as they may have bounds beyond a shorter strip.
        for (auto* child : strip->getChildren())
            EXPECT_TRUE(!child->isVisible() || strip->getLocalBounds().contains(child->getBounds()));
    }
}

TEST_F(BandStripLayout, ShortOrNarrowStripsShrinkTheLastPieces)
{
    // w = 89 and the inner area ends at y 295: everything from the gate section on gets no height.
    strip->setBounds(0, 0, 101, 301);
    EXPECT_EQ(view.powerButton.getBounds(), R(55, 34, 40, 18));
    EXPECT_EQ(view.gateBox, R(4, 291, 93, 4));
    EXPECT_EQ(view.lfoBox, R(4, 291, 93, 4));
    // The target label takes 64 of the 89 pixels, leaving a cell 25 wide and 0 high at (70, 295).
    // The knob keeps its size and is centred on it, so it sticks out: -23 / 2 gives -11 and x 59,
    // -59 / 2 gives -29 and y 266.
    EXPECT_EQ(view.depthKnobs[0].getBounds(), R(70 + (25 - 48) / 2, 295 - 29, 48, 59));
    // The phase cell has no width left; the field keeps its size, (89 - 198) / 2 rounded toward 0.
    EXPECT_EQ(view.multFields[0].getBounds(), R(95 - 54, 295 + 13, 34, 20));
    for (auto* child : strip->getChildren())
    {
        EXPECT_GE(child->getWidth(), 0);
        EXPECT_GE(child->getHeight(), 0);
    }

    strip->setBounds(0, 0, 8, 2);
    EXPECT_EQ(view.bandLabel.getBounds(), R(6, 6, 0, 0));
    EXPECT_EQ(view.powerButton.getBounds(), R(6, 8, 0, 0));
}

TEST_F(BandStripLayout, EachSectionSwitchCoversItsOwnChildren)
{
    // Opens everything first, so that what is hidden afterwards is the work of the one switch
    // passed in. The pointers stay valid while the strip lives.
    const auto hiddenBy = [&](void (BandStrip::*operation)(bool))
    {
        open(true, true, true);
        (strip.get()->*operation)(false);
        std::set<juce::Component*> hidden;
        for (auto* child : strip->getChildren())
            if (!child->isVisible())
                hidden.insert(child);
        return hidden;
    };

    const auto core = hiddenBy(&BandStrip::setCoreChildrenVisible);
    const auto gate = hiddenBy(&BandStrip::setGateChildrenVisible);
    const auto lfo = hiddenBy(&BandStrip::setLfoChildrenVisible);
    EXPECT_EQ(core.size(), 32u);
    EXPECT_EQ(gate.size(), 14u);
    EXPECT_EQ(lfo.size(), 54u);
    // 32 + 14 + 54 = 100. A child that no switch covers would leave the sum short, one covered
    // twice would push it over.
    EXPECT_EQ((size_t) strip->getNumChildComponents(), core.size() + gate.size() + lfo.size());

    // The band name and the power switch go with the core section.
    EXPECT_EQ(core.count(&view.bandLabel), 1u);
    EXPECT_EQ(core.count(&view.powerButton), 1u);
    EXPECT_EQ(core.count(&view.grainDivSlash), 1u);
    EXPECT_EQ(gate.count(&view.gateKnobs[3]), 1u);
    EXPECT_EQ(lfo.count(&view.shapePreview), 1u);
    EXPECT_EQ(lfo.count(&view.multFields[9]), 1u);

    // Showing again restores them, and the switches change neither the flags nor the layout.
    const auto before = view.centerKnob.getBounds();
    strip->setCoreChildrenVisible(false);
    strip->setCoreChildrenVisible(true);
    EXPECT_TRUE(view.bandLabel.isVisible());
    EXPECT_TRUE(strip->coreVisible);
    EXPECT_EQ(view.centerKnob.getBounds(), before);
}
