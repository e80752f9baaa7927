#include "editor/EditorDesign.h"
#include "editor/MottleweftEditorContent.h"
#include "editor/controls/Palette.h"

namespace
{

constexpr int gridStep = 40;

} // namespace

void MottleweftEditorContent::paint(juce::Graphics& g)
{
    g.fillAll(bgDark);
    g.setColour(bgPanel);

    const auto width = getWidth();
    const auto height = getHeight();
    if (height > 0)
        for (int x = 0; x < width; x += gridStep)
            g.fillRect(x, 0, 1, height);

    // The lines sit on the grid of the whole window (bar included), so they scroll with the body.
    const auto phase = (scrollOffset + mottleweft::design::barHeight) % gridStep;
    for (int y = (gridStep - phase) % gridStep; y < height; y += gridStep)
        g.fillRect(0, y, width, 1);
}

void MottleweftEditorContent::resized()
{
    using namespace mottleweft::design;

    const auto w = juce::jmax(0, getWidth() - 16);
    const auto spectrumHeight = juce::jmin(bodyHeight(), spectrumExpanded ? 150 : 38);
    const auto s = scrollOffset;

    spectrum->setBounds(8, 4 - s, w, spectrumHeight - 8);

    const auto column = w / mottleweft::numBands;
    const auto stripTop = spectrumHeight + 8 - s;
    const auto stripHeight = bandsSection.of(bandsExpanded) + gateSection.of(gateExpanded)
                             + lfoSection.of(lfoExpanded);
    for (int k = 0; k < mottleweft::numBands; ++k)
        strips[k]->setBounds(11 + k * column, stripTop, juce::jmax(0, column - 6), stripHeight);

    // The GATE header sits in the last 20 units of the bands section, so it stays in view when the
    // gate section takes no height.
    const auto headerWidth = w - 8;
    const auto bands = bandsSection.of(bandsExpanded);
    spectrumToggle.setBounds(10, 6 - s, 18, 16);
    bandsHeader.setBounds(12, stripTop, headerWidth, 20);
    gateHeader.setBounds(12, stripTop + bands - 20, headerWidth, 20);
    lfoHeader.setBounds(12, stripTop + bands + gateSection.of(gateExpanded), headerWidth, 20);

    scrollThumb.syncToHost();
    scrollThumb.toFront(false);
    // The help box is drawn over everything, the scroll thumb included.
    helpOverlay.setBounds(getLocalBounds());
    helpOverlay.toFront(false);

    repaint();
}
