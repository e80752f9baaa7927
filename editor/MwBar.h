#pragma once

#include <memory>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/MottleweftLookAndFeel.h"

// The header controls that the top bar places, left to right, and the state it draws. Everything
// belongs to the editor content and outlives the bar.
struct MwTopBarParts
{
    juce::Component& versionTag;
    juce::Component& presetBox;
    juce::Component& saveButton;
    juce::Component& deleteButton;
    juce::Component& bpmLabel;
    juce::Component& panicButton;
    juce::Component& helpButton;
    juce::Component& resetButton;
    juce::Component& undoButton;
    juce::Component& redoButton;
    const bool& knownNewerShown;                 // the update dot is drawn while true
    const std::unique_ptr<juce::Drawable>& logo; // the maker logo; none is drawn while null
};

// The footer controls that the bottom bar places. They belong to the editor content and outlive
// the bar.
struct MwBottomBarParts
{
    juce::Component& inLabel;
    juce::Component& inSlider;
    juce::Component& outLabel;
    juce::Component& outSlider;
    juce::Component& limitButton;
    juce::Component& mixLabel;
    juce::Component& mixSlider;
};

// The measures of the top bar's title block in design units: the product name with the running
// version below it, centred vertically in the 44-unit bar.
struct TitleBlockMetrics
{
    float blockWidth;      // the wider of the version text and the title plus 2
    float titleTop;        // top of the title line
    float versionBaseline; // baseline of the version text, 3 units above the title line's bottom
    float versionWidth;    // width of the version text
};

// Measures the title "MOTTLEWEFT" in `titleFont` and the version text in `versionFont`. Message thread.
TitleBlockMetrics titleBlockMetrics(const juce::Font& titleFont, const juce::Font& versionFont);

// One of the editor's two fixed bars, 900 x 44 design units; the window scales it. The top bar
// draws the title, the running version, the update dot and the logo and places the header
// controls; the bottom bar places IN at its left end, OUT with LIMIT in its centre and MIX at its
// right end. The controls stay the content's; the bar only parents and places them. Message
// thread only.
class MwBar : public juce::Component
{
public:
    // A top bar drawing with `lookAndFeel` (the content's), for the given header controls.
    MwBar(MottleweftLookAndFeel& lookAndFeel, const MwTopBarParts& parts);
    // A bottom bar drawing with `lookAndFeel` (the content's), for the given footer controls.
    MwBar(MottleweftLookAndFeel& lookAndFeel, const MwBottomBarParts& parts);
    ~MwBar() override;

    bool isTopBar() const noexcept { return top.has_value(); }

    // Makes each of the bar's controls visible and moves it from the content into this bar, in the
    // window's order: top bar bpmLabel, presetBox, saveButton, deleteButton, helpButton,
    // panicButton, undoButton, redoButton, resetButton, versionTag; bottom bar inLabel, inSlider,
    // outLabel, outSlider, limitButton, mixLabel, mixSlider.
    void adoptControls();

    void paint(juce::Graphics&) override;
    void resized() override;

private:
    juce::Font versionFont() const;
    void paintTitleBlock(juce::Graphics&) const;
    void paintLogo(juce::Graphics&) const;
    void layOutTop();
    void layOutBottom();

    MottleweftLookAndFeel& look;
    std::optional<MwTopBarParts> top;
    std::optional<MwBottomBarParts> bottom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MwBar)
};
