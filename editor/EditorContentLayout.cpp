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

    // TODO(sections): the section controls go over the analyser's corner and above each section.
    // TODO(scrolling): the scroll thumb is placed here, in front of the body.

    // The help box is drawn over everything, the scroll thumb included.
    helpOverlay.setBounds(getLocalBounds());
    helpOverlay.toFront(false);

    repaint();
}
