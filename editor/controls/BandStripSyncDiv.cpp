// The band strip's division fields: how a numerator / denominator pair is set up and bound, and the
// division menu that a right click on either field opens.

#include <cmath>

#include "editor/controls/BandStrip.h"
#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"
#include "editor/controls/SyncDivMenu.h"
#include "processor/PluginProcessor.h"

namespace
{

juce::String divisionText(double value)
{
    // Halves go to the even neighbour: nearbyint rounds in the default to-nearest mode.
    return juce::String((juce::int64) std::nearbyint(value));
}

// Only the digits count; no digits or 0 give 1, anything above 99 gives 99.
double divisionValue(const juce::String& text)
{
    int value = 0;
    for (auto c : text)
        if (juce::CharacterFunctions::isDigit(c))
            value = juce::jmin(100, value * 10 + (int) (c - '0'));
    return (double) juce::jlimit(1, 99, value);
}

} // namespace

void BandStrip::setupSyncDiv(SyncDivSlider& num, SyncDivSlider& den, juce::Label& slash,
                             const juce::String& prefix, std::unique_ptr<SliderAttachment>& numAttachment,
                             std::unique_ptr<SliderAttachment>& denAttachment)
{
    for (auto* field : { &num, &den })
    {
        field->setLookAndFeel(&syncDivLnf);
        field->setSliderStyle(juce::Slider::LinearBarVertical);
        field->setSliderSnapsToMousePosition(false);
        field->setMouseDragSensitivity(300);
        field->setTextBoxStyle(juce::Slider::TextBoxLeft, false, syncFieldW(), 18);
        field->setColour(juce::Slider::textBoxTextColourId, accent);
        field->setColour(juce::Slider::textBoxBackgroundColourId, bgMid);
        field->setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        addAndMakeVisible(*field);
        field->onRightClick = [this, &num, &den] { showSyncDivMenu(num, den); };
    }

    numAttachment = std::make_unique<SliderAttachment>(apvts, idOf(prefix + "SyncNum"), num);
    denAttachment = std::make_unique<SliderAttachment>(apvts, idOf(prefix + "SyncDen"), den);

    for (auto* field : { &num, &den })
    {
        field->textFromValueFunction = divisionText;
        field->valueFromTextFunction = divisionValue;
        // The attachment's return to the default on double-click would fire together with the
        // text box's double-click editing: a double-click is only for typing a value.
        field->setDoubleClickReturnValue(false, field->getDoubleClickReturnValue());
        field->getProperties().set("mwFixedText", true);
        field->updateText();
    }

    slash.setText("/", juce::dontSendNotification);
    slash.setFont(mwLettersFont(14.0f));
    slash.setColour(juce::Label::textColourId, dimText);
    slash.setJustificationType(juce::Justification::centred);
    slash.setBorderSize(juce::BorderSize<int>(0));
    slash.setMinimumHorizontalScale(1.0f);
    slash.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(slash);
}

void BandStrip::showSyncDivMenu(SyncDivSlider& num, SyncDivSlider& den)
{
    auto menu = SyncDivMenu::create(juce::roundToInt(num.getValue()), juce::roundToInt(den.getValue()));
    // A menu draws in JUCE's default look unless it is given one: the field's is the editor's.
    menu.setLookAndFeel(&num.getLookAndFeel());

    // The choice may arrive after the strip is gone: then it does nothing.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&num).withMousePosition(),
                       [strip = juce::Component::SafePointer<BandStrip>(this),
                        numField = juce::Component::SafePointer<SyncDivSlider>(&num),
                        denField = juce::Component::SafePointer<SyncDivSlider>(&den)](int result)
                       {
                           if (strip != nullptr && numField != nullptr && denField != nullptr)
                               SyncDivMenu::apply(result, *numField, *denField, strip->processor.undoManager);
                       });
}
