// Hover help of the editor content: the mode, the pointer's listener, the lookup of a control's
// text and the box that shows it.

#include "editor/HelpBox.h"
#include "editor/HelpTexts.h"
#include "editor/MottleweftEditorContent.h"
#include "editor/MwBar.h"

namespace
{

// The described areas of the top bar, in its own design units.
struct BarArea
{
    juce::Rectangle<int> area;
    const char* text;
};

// Right and bottom edges are exclusive: the title block covers x 0 to 179 and the logo x 810 to
// 889, so a pointer at x = 400 matches neither and gets no text.
const BarArea topBarAreas[] {
    { { 0, 0, 180, 44 }, mottleweft::helptext::titleBlock },
    { { 810, 0, 80, 44 }, mottleweft::helptext::logo },
};

juce::String topBarTextAt(juce::Point<int> point)
{
    for (const auto& entry : topBarAreas)
        if (entry.area.contains(point))
            return entry.text;
    return {};
}

} // namespace

void MottleweftEditorContent::HelpMouseListener::mouseMove(const juce::MouseEvent& e)
{
    follow(e);
}

void MottleweftEditorContent::HelpMouseListener::mouseEnter(const juce::MouseEvent& e)
{
    follow(e);
}

// The null component has no text, so the box hides and helpText is cleared; the next described
// control is therefore laid out afresh.
void MottleweftEditorContent::HelpMouseListener::mouseExit(const juce::MouseEvent&)
{
    content.updateHelpFor(nullptr, {});
}

void MottleweftEditorContent::HelpMouseListener::follow(const juce::MouseEvent& e)
{
    // The event's position is relative to the component under the pointer, which may sit in a bar
    // outside the content, so it is converted before the box is placed.
    content.updateHelpFor(e.eventComponent, content.getLocalPoint(e.eventComponent, e.getPosition()));
}

// Needs the strips to exist, so the constructor calls it after setupBody. The keys are component
// addresses, which stay valid when the window moves a control into a bar.
void MottleweftEditorContent::registerHelpTexts()
{
    namespace text = mottleweft::helptext;
    helpTexts.set(&presetBox, text::presetBox);
    helpTexts.set(&saveButton, text::saveButton);
    helpTexts.set(&deleteButton, text::deleteButton);
    helpTexts.set(&resetButton, text::resetButton);
    helpTexts.set(&helpButton, text::helpButton);
    helpTexts.set(&panicButton, text::panicButton);
    helpTexts.set(&undoButton, text::undoButton);
    helpTexts.set(&redoButton, text::redoButton);
    helpTexts.set(&versionTag, text::versionTag);
    helpTexts.set(&scrollThumb, text::scrollThumb);
    helpTexts.set(&bpmLabel, text::bpmLabel);
    helpTexts.set(&inSlider, text::inSlider);
    helpTexts.set(&outSlider, text::outSlider);
    helpTexts.set(&mixSlider, text::mixSlider);
    helpTexts.set(&limitButton, text::limitButton);
    helpTexts.set(&spectrumToggle, text::spectrumToggle);
    helpTexts.set(&bandsHeader, text::bandsHeader);
    helpTexts.set(&gateHeader, text::gateHeader);
    helpTexts.set(&lfoHeader, text::lfoHeader);
    if (spectrum != nullptr)
        helpTexts.set(spectrum.get(), text::spectrum);

    for (const auto& strip : strips)
        strip->collectHelpText(helpTexts);
}

juce::String MottleweftEditorContent::findHelpText(const juce::Component* component) const
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        // Tested before the map, so a control without a text of its own in a bar ends the climb
        // there with an empty result.
        if (c == this || c == topBar || c == bottomBar)
            break;
        if (helpTexts.contains(c))
            return helpTexts[c];
    }
    return {};
}

void MottleweftEditorContent::toggleHelpMode()
{
    // The button has already flipped its state when onClick runs, so this reads the new mode.
    helpMode = helpButton.getToggleState();
    helpText = {};
    helpBox = {};
    // Hiding has to happen here: once the mode is off, updateHelpFor returns early and no later
    // pointer move would remove the box.
    helpOverlay.show({}, nullptr);
    repaint();
}

void MottleweftEditorContent::updateHelpFor(juce::Component* component, juce::Point<int> point)
{
    if (!helpMode)
        return;

    juce::String text;
    // The bar's areas are in its own units, so the point is converted back from content
    // coordinates.
    if (topBar != nullptr && component == topBar)
        text = topBarTextAt(topBar->getLocalPoint(this, point));
    else if (component != nullptr && component != this && component != bottomBar)
        text = findHelpText(component);

    const auto previousBox = helpBox;
    if (text.isNotEmpty())
    {
        // Moving over the same control only moves the box; the text is laid out once.
        if (text != helpText)
            mwLayOutHelpText(helpLayout, text);
        // In a content 900 wide, a box 200 wide for a pointer at x = 850 would end at 1066, past
        // the limit of 896, so it flips to x = 634.
        helpBox = mwPlaceHelpBox(point, mwHelpBoxSize(helpLayout), { getWidth(), getHeight() });
    }
    else
    {
        helpBox = {};
    }

    // Avoids repainting when neither the wording nor the place has changed, such as while the
    // pointer moves over undescribed background.
    if (text == helpText && helpBox == previousBox)
        return;

    helpText = text;
    // The overlay keeps this pointer, not a copy, so helpLayout has to stay a member that outlives
    // helpOverlay.
    helpOverlay.show(helpBox, &helpLayout);
}
