#include <array>

#include "editor/MottleweftEditorContent.h"

// The four foldable sections of the body: their controls, their flags and where the flags are
// kept (the processor's tree, so they travel with the host state and presets, and the settings
// file, so a new instance opens the same way).

namespace
{

struct Section
{
    CollapseControl& control;
    bool& expanded;
    const char* key;
};

std::array<Section, 4> sectionsOf(MottleweftEditorContent& c)
{
    return { { { c.spectrumToggle, c.spectrumExpanded, "uiSpectrumExpanded" },
               { c.bandsHeader, c.bandsExpanded, "uiBandsExpanded" },
               { c.gateHeader, c.gateExpanded, "uiGateExpanded" },
               { c.lfoHeader, c.lfoExpanded, "uiLfoExpanded" } } };
}

} // namespace

void MottleweftEditorContent::readSectionFlags()
{
    const auto& state = processor.apvts.state;
    for (auto& section : sectionsOf(*this))
        section.expanded = (int) state.getProperty(section.key, section.expanded ? 1 : 0) != 0;
}

void MottleweftEditorContent::setupSectionControls()
{
    spectrumToggle.headerStyle = false;
    bandsHeader.label = "--- BANDS ---";
    gateHeader.label = "--- GATE ---";
    lfoHeader.label = "--- LFO ---";

    for (auto& section : sectionsOf(*this))
    {
        section.control.expanded = section.expanded;
        auto& flag = section.expanded;
        section.control.onClick = [this, &flag]
        {
            flag = !flag;
            applyCollapseLayout();
        };
        addAndMakeVisible(section.control);
    }
}

void MottleweftEditorContent::applyCollapseLayout()
{
    const auto sections = sectionsOf(*this);
    for (auto& section : sections)
    {
        section.control.expanded = section.expanded;
        section.control.repaint();
    }

    showSectionsInStrips();

    // Not an undo step: undo must not fold or open sections.
    for (auto& section : sections)
        processor.apvts.state.setProperty(section.key, section.expanded ? 1 : 0, nullptr);
    for (auto& section : sections)
        processor.uiSettings.setValue(section.key, section.expanded ? 1 : 0);

    if (layoutChanged)
        layoutChanged();
    else
        resized();
    repaint();
}
