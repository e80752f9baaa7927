// The band strip's geometry and drawing. The layout is one pass from top to bottom at fixed pixel
// sizes, so the strip's height follows from which sections are open; the 20-pixel bands it leaves
// empty are where the content draws its section headers across the four strips.

#include "editor/controls/BandStrip.h"
#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"

namespace
{

// The core's top margin as well as the side and bottom margins; resized() gives the top one up
// when the core section is closed.
constexpr int margin = 6;
constexpr int headerBand = 20;
// The 59-pixel knob, a 2-pixel gap and the 14-pixel label of placeKnob() fill these 75 pixels
// exactly.
constexpr int knobRowHeight = 75;
constexpr int targetRowHeight = 63;

// A 43 x 59 knob centred in its cell at the top of a knob row, its name label below it.
void placeKnob(juce::Slider& knob, juce::Label& label, juce::Rectangle<int> cell)
{
    knob.setBounds(cell.getX() + cell.getWidth() / 2 - 21, cell.getY(), 43, 59);
    label.setBounds(cell.getX(), cell.getY() + 61, cell.getWidth(), 14);
}

// A 48 x 59 knob centred in a cell of a target row.
void placeTargetKnob(juce::Slider& knob, juce::Rectangle<int> cell, int rowY, int rowHeight)
{
    knob.setBounds(cell.getX() + (cell.getWidth() - 48) / 2, rowY + (rowHeight - 59) / 2, 48, 59);
}

} // namespace

// Repeats the sums of resized() by hand, so a change to a fixed size there has to be made here
// too. The 569 is the 6-pixel top margin, a header band of 20, the core's 398, another band of 20
// and the gate's 125. Closing the core takes 404 because the top margin goes with it. The LFO's
// 787 is its band of 20, 121 down to the first target row, ten rows of 63 + 1 and the bottom
// margin of 6. With everything closed, 60 pixels remain: three header bands.
int BandStrip::naturalHeight(bool coreOpen, bool gateOpen, bool lfoOpen)
{
    return 569 - (coreOpen ? 0 : 404) - (gateOpen ? 0 : 125) + (lfoOpen ? 787 : 20);
}

void BandStrip::layoutDivPair(SyncDivSlider& num, SyncDivSlider& den, juce::Label& slash,
                              juce::Rectangle<int> area)
{
    const auto fw = syncFieldW();
    const auto sw = syncSlashW();
    // The 4 is the two gaps beside the slash. With fields of 24 and a slash of 8, a 100-pixel area
    // has 40 to spare, so the group starts 20 pixels in. In too narrow an area the offset is 0 and
    // the denominator is the first to shrink.
    area.removeFromLeft(juce::jmax(0, (area.getWidth() - sw - 2 * fw - 4) / 2));
    num.setBounds(area.removeFromLeft(fw));
    area.removeFromLeft(2);
    slash.setBounds(area.removeFromLeft(sw));
    area.removeFromLeft(2);
    den.setBounds(area.removeFromLeft(fw));
}

void BandStrip::resized()
{
    const auto w = juce::jmax(0, getWidth() - 2 * margin);
    const auto half = w / 2;
    const auto quarter = w / 4;

    auto area = getLocalBounds().reduced(margin, margin);
    if (!coreVisible)
        area.setTop(0);

    // Cells of a two- or four-cell knob row.
    const auto twoCells = [&](juce::Rectangle<int> row, int i)
    { return i == 0 ? row.withWidth(half) : row.withX(margin + half).withWidth(w - half); };
    // The last cell takes the pixels that integer division drops: with w at 150, three cells are
    // 37 wide and the fourth 39.
    const auto fourCells = [&](juce::Rectangle<int> row, int i)
    { return row.withX(margin + i * quarter).withWidth(i < 3 ? quarter : w - 3 * quarter); };
    // Each call takes 79 pixels off `area`, so the order of the calls is the order of the rows on
    // screen.
    const auto knobRow = [&]
    {
        area.removeFromTop(4);
        return area.removeFromTop(knobRowHeight);
    };

    area.removeFromTop(headerBand);

    if (coreVisible)
    {
        area.removeFromTop(6);
        auto row = area.removeFromTop(22);
        powerButton.setBounds(row.removeFromRight(juce::jmin(40, w)).reduced(0, 2));
        bandLabel.setBounds(row);

        row = knobRow();
        placeKnob(centerKnob, centerLabel, twoCells(row, 0));
        placeKnob(widthKnob, widthLabel, twoCells(row, 1));

        for (int first : { 0, 4 })
        {
            row = knobRow();
            for (int i = 0; i < 4; ++i)
                placeKnob(coreKnobs[first + i], coreLabels[first + i], fourCells(row, i));
        }

        row = knobRow();
        // Quarter cells, not halves, keep these two knobs under the first two columns above.
        placeKnob(coreKnobs[8], coreLabels[8], fourCells(row, 0));
        placeKnob(coreKnobs[9], coreLabels[9], fourCells(row, 1));

        area.removeFromTop(4);
        row = area.removeFromTop(22);
        freezeButton.setBounds(row.removeFromLeft(half).reduced(2, 0));
        grainSyncButton.setBounds(row.reduced(2, 0));

        area.removeFromTop(10);
        row = area.removeFromTop(18);
        grainDivLabel.setBounds(row.removeFromLeft(32));
        layoutDivPair(grainDivNum, grainDivDen, grainDivSlash, row);
    }

    area.removeFromTop(headerBand);

    // Emptied before the test, so a gate closed since the last layout leaves no box for paint() to
    // draw.
    gateBox = {};
    if (gateVisible)
    {
        const auto top = area.getY();
        gateTitle.setBounds(area.removeFromTop(16));

        area.removeFromTop(4);
        auto row = area.removeFromTop(22);
        gateButton.setBounds(row.removeFromLeft(44).reduced(0, 1));
        row.removeFromLeft(4);
        gateDivLabel.setBounds(row.removeFromLeft(32));
        layoutDivPair(gateDivNum, gateDivDen, gateDivSlash, row);

        row = knobRow();
        for (int i = 0; i < numGateKnobs; ++i)
            placeKnob(gateKnobs[i], gateLabels[i], fourCells(row, i));

        area.removeFromTop(4);
        // Reaches 2 pixels past the content on either side and 4 above the title. The extra 4 in
        // the height makes up for the raised top, so the box ends where the section does: with the
        // core open, `top` is 444 and the box runs from 440 to 569.
        gateBox = { 4, top - 4, w + 4, area.getY() - top + 4 };
    }

    lfoBox = {};
    if (!lfoVisible)
        return;

    area.removeFromTop(headerBand);
    const auto top = area.getY();
    lfoTitle.setBounds(area.removeFromTop(16));

    area.removeFromTop(4);
    // The preview must exist before the strip is laid out with the LFO open.
    shapePreview->setBounds(area.removeFromTop(30));

    area.removeFromTop(4);
    auto row = area.removeFromTop(24);
    lfoOnButton.setBounds(row.removeFromLeft(24).reduced(0, 1));
    row.removeFromLeft(2);
    lfoSyncButton.setBounds(row.removeFromLeft(32).reduced(0, 1));
    row.removeFromLeft(3);
    lfoRateLabel.setBounds(row.removeFromLeft(24));
    lfoRateSlider.setBounds(row.removeFromLeft(74));
    row.removeFromLeft(3);
    // The widths and gaps before it use 162 pixels, so at a w of 228 the box gets 66.
    shapeBox.setBounds(row);

    area.removeFromTop(3);
    row = area.removeFromTop(18);
    lfoDivLabel.setBounds(row.removeFromLeft(32));
    layoutDivPair(lfoDivNum, lfoDivDen, lfoDivSlash, row);

    area.removeFromTop(6);
    row = area.removeFromTop(14);
    // The widths 64, 50 and 50 are repeated in the target rows below and must match them, or the
    // headers leave their columns.
    row.removeFromLeft(64);
    depthHeader.setBounds(row.removeFromLeft(50));
    phaseHeader.setBounds(row.removeFromLeft(50));
    multHeader.setBounds(row);

    area.removeFromTop(2);
    for (int r = 0; r < numTargets; ++r)
    {
        row = area.removeFromTop(targetRowHeight);
        const auto rowY = row.getY();
        const auto rowH = row.getHeight();

        targetLabels[r].setBounds(margin, rowY + 16, 64, 14);
        row.removeFromLeft(64);
        placeTargetKnob(depthKnobs[r], row.removeFromLeft(50), rowY, rowH);
        const auto phaseCell = row.removeFromLeft(50);
        placeTargetKnob(phaseKnobs[r], phaseCell, rowY, rowH);
        // Centred in the w - 164 pixels right of the phase cell when there are that many.
        multFields[r].setBounds(phaseCell.getRight() + (w - 198) / 2, rowY + 13, 34, 20);

        area.removeFromTop(1);
    }

    lfoBox = { 4, top - 4, w + 4, area.getY() - top + 4 };
}

void BandStrip::paint(juce::Graphics& g)
{
    // Each flag is read once, so one repaint uses the same values throughout.
    const auto active = bandActive.load();
    const auto isFrozen = frozen.load();
    const auto alpha = (juce::uint8)(active ? 0xff : 89);

    const auto panel = getLocalBounds().toFloat().reduced(2.0f);
    g.setColour(bgPanel.withAlpha(alpha));
    g.fillRoundedRectangle(panel, 4.0f);

    if (isFrozen && active)
    {
        g.setColour(accent.withAlpha((juce::uint8) 0x1a));
        g.fillRoundedRectangle(panel, 4.0f);
    }

    // Inactive wins over frozen: a frozen band that is inactive gets the faint bar, and no tint
    // above.
    const auto topBar = !active    ? accent.withAlpha((juce::uint8) 0x4c)
                        : isFrozen ? accent.brighter(0.4f)
                                   : accent;
    g.setColour(topBar);
    g.fillRoundedRectangle(2.0f, 2.0f, (float) juce::jmax(0, getWidth() - 4),
                           (float) juce::jmin(juce::jmax(0, getHeight() - 4), 3), 2.0f);

    for (const auto& box : { gateBox, lfoBox })
    {
        if (box.getWidth() <= 0 || box.getHeight() <= 0)
            continue;
        const auto area = box.toFloat();
        g.setColour(sectionBg.withAlpha(alpha));
        g.fillRoundedRectangle(area, 4.0f);
        g.setColour(sectionBorder.withAlpha(alpha));
        g.drawRoundedRectangle(area, 4.0f, 0.5f);
    }
}
