/*
 * Assembles the editor's controls, binds them to the processor and runs its modal dialogs. The
 * constructor builds the header, footer and body in turn, then registers help texts, starts the
 * timer and sets the size last, so that layout finds every child in place. Button callbacks lead
 * to the processor or to the preset, help and update methods, while attachments carry values
 * between controls and parameters. Mouse listeners on the whole tree split edits into undo steps.
 * Four section flags decide both what the strips show and how long the body is.
 */
#include "editor/MottleweftEditorContent.h"

#include "editor/EditorDesign.h"
#include "editor/PresetTexts.h"
#include "editor/UndoSteps.h"
#include "editor/controls/AdaptiveDecimals.h"
#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"
#include "resources/BinaryData.h"

namespace
{

// About 30 ticks a second.
constexpr int timerIntervalMs = 33;

const juce::Colour sliderTrack { 0xff444444 };
const juce::Colour tempoText { 0xff2aff9b };
const juce::Colour deleteText { 0xffff4444 };
const juce::Colour panicText { 0xffff0000 };
const juce::Colour logoGrey { 0xffa6a6a6 };

// The "on" colour of the two toggle buttons of the bars: the first band colour, slightly see-through.
juce::Colour toggleOnColour()
{
    // 0xd9 is 217 of 255, about 85 percent opaque. The cast selects the 0 to 255 overload of
    // withAlpha; the float one takes 0 to 1.
    return bandColours[0].withAlpha((juce::uint8) 0xd9);
}

// Sets the off-state colours only; a button that toggles needs its on colour set separately.
void colourButton(juce::Button& button, juce::Colour text)
{
    button.setColour(juce::TextButton::buttonColourId, bgPanel);
    button.setColour(juce::TextButton::textColourOffId, text);
}

} // namespace

void MottleweftEditorContent::UndoGestureListener::mouseDown(const juce::MouseEvent&)
{
    // The undo manager opens the new transaction only when an action is next performed, so a press
    // that changes nothing adds no empty step.
    content.processor.undoManager.beginNewTransaction();
}

void MottleweftEditorContent::UndoGestureListener::mouseUp(const juce::MouseEvent&)
{
    // Not at the press: a slider that jumps to the pointer has changed its value by the time the
    // listeners hear the press, and that change belongs to the new step.
    mwRecordPendingChanges(content.processor.apvts);
}

// Members are initialised in the order of their declaration, and updateChecker is declared before
// processor. Its initialiser therefore has to use owner, since the processor reference is not
// bound yet.
MottleweftEditorContent::MottleweftEditorContent(MottleweftAudioProcessor& owner)
    : updateChecker(std::make_unique<UpdateChecker>(owner.updateService, owner.uiSettings)),
      processor(owner),
      presetManager(owner.apvts, PresetManager::userPresetsDir())
{
    versionTag.setMouseCursor(juce::MouseCursor::PointingHandCursor);

    // A folder that cannot be made shows up as an empty preset list.
    presetManager.createPresetsDir();

    // Promises that paint covers the whole area, so nothing behind the content is drawn; a gap
    // left by paint would show stale pixels.
    setOpaque(true);
    setLookAndFeel(&lookAndFeel);

    setupHeaderControls();

    // The true flag extends listening to nested children, including those added later. Controls
    // that move into a bar leave this tree and are heard through the bar instead.
    addMouseListener(&helpMouseListener, true);
    addMouseListener(&undoGestureListener, true);
    addAndMakeVisible(scrollThumb);

    // Filled only now, and without a change notification, so that opening the editor loads nothing.
    refreshPresetBox();
    addAndMakeVisible(helpOverlay);

    setupHSlider(inSlider, inLabel, "IN", "dryIn", inAttachment);
    setupHSlider(outSlider, outLabel, "OUT", "masterOut", outAttachment);
    setupHSlider(mixSlider, mixLabel, "MIX", "masterMix", mixAttachment);

    // The attachment below reads the toggle state, so a click has to flip it or the parameter
    // would not change.
    limitButton.setClickingTogglesState(true);
    limitButton.setColour(juce::TextButton::buttonColourId, bgPanel);
    limitButton.setColour(juce::TextButton::buttonOnColourId, toggleOnColour());
    limitButton.setColour(juce::TextButton::textColourOffId, textColour);
    limitButton.setColour(juce::TextButton::textColourOnId, juce::Colours::black);
    addAndMakeVisible(limitButton);
    limitAttachment = std::make_unique<ButtonAttachment>(processor.apvts, "limiterOn", limitButton);

    setupBody();

    mwApplyAdaptiveDecimals(*this);

    versionTag.onClick = [this] { showUpdateMenu(); };
    scrollFlushTimer.callback = [this] { applyPendingScroll(); };
    // After setupBody, because the analyser's and the strips' texts can be entered only once those
    // exist.
    registerHelpTexts();

    startTimer(timerIntervalMs);

    // Last, because a change of size calls resized, which places the body's children. With every
    // section open this gives 900 x 1522.
    setSize(mottleweft::design::width, bodyHeight());
}

MottleweftEditorContent::~MottleweftEditorContent()
{
    // Both timers stop first, so no tick can reach a half-destroyed content.
    stopTimer();
    scrollFlushTimer.stopTimer();
    // The dialog first, then the box it shows: both use lookAndFeel.
    updateDialog.reset();
    updateDialogBody.reset();
    // The listeners are members and die before the Component base, whose listener list would
    // otherwise still point at them.
    removeMouseListener(&helpMouseListener);
    removeMouseListener(&undoGestureListener);
    // lookAndFeel is also a member, so the base has to let go of it before it is destroyed.
    setLookAndFeel(nullptr);
}

void MottleweftEditorContent::setupHeaderControls()
{
    bpmLabel.setFont(mwNumbersFont(14.0f));
    bpmLabel.setColour(juce::Label::textColourId, tempoText);
    bpmLabel.setJustificationType(juce::Justification::centred);
    // Placeholder until a tick of the timer supplies a tempo.
    bpmLabel.setText("-- BPM", juce::dontSendNotification);
    bpmLabel.setComponentID("num");
    addAndMakeVisible(bpmLabel);

    // The result is null when the image data cannot be read, hence the check before recolouring.
    // Only the drawing's pure white parts turn grey.
    logo = juce::Drawable::createFromImageData(BinaryData::korrab_logo_svg, BinaryData::korrab_logo_svgSize);
    if (logo != nullptr)
        logo->replaceColour(juce::Colours::white, logoGrey);

    presetBox.setColour(juce::ComboBox::backgroundColourId, bgMid);
    presetBox.setColour(juce::ComboBox::textColourId, textColour);
    presetBox.setColour(juce::ComboBox::outlineColourId, sliderTrack);
    presetBox.setColour(juce::ComboBox::arrowColourId, textColour);
    presetBox.setTextWhenNothingSelected(presetTexts::noPreset);
    // Runs on a change of selection that sends a notification, which is why refreshPresetBox fills
    // the box silently.
    presetBox.onChange = [this] { loadSelectedPreset(); };
    addAndMakeVisible(presetBox);

    saveButton.setButtonText("SAVE");
    resetButton.setButtonText("RESET");
    deleteButton.setButtonText("DEL");
    colourButton(saveButton, textColour);
    colourButton(resetButton, textColour);
    colourButton(deleteButton, deleteText);
    saveButton.onClick = [this] { savePreset(); };
    resetButton.onClick = [this] { resetToDefaults(); };
    deleteButton.onClick = [this] { deletePreset(); };
    addAndMakeVisible(saveButton);
    addAndMakeVisible(resetButton);
    addAndMakeVisible(deleteButton);

    // The toggle state is what toggleHelpMode reads, so the click has to flip it.
    helpButton.setClickingTogglesState(true);
    colourButton(helpButton, textColour);
    helpButton.setColour(juce::TextButton::buttonOnColourId, toggleOnColour());
    helpButton.onClick = [this] { toggleHelpMode(); };
    addAndMakeVisible(helpButton);

    colourButton(panicButton, panicText);
    // The click only raises a flag on the processor; nothing is cleared here.
    panicButton.onClick = [this] { processor.panicRequested = true; };
    addAndMakeVisible(panicButton);

    for (auto* arrow : { &undoButton, &redoButton })
    {
        colourButton(*arrow, textColour);
        addAndMakeVisible(*arrow);
    }
    // Pressing this button also begins a transaction through the undo listener, but with no action
    // in it there is no extra step, so undo still reverts the last real edit.
    undoButton.onClick = [this] { processor.undoManager.undo(); };
    redoButton.onClick = [this] { processor.undoManager.redo(); };
}

// The attachment is passed by reference so that the caller's member owns it. Those members are
// declared after the sliders and so are destroyed first, while the slider they listen to still
// exists.
void MottleweftEditorContent::setupHSlider(juce::Slider& slider, juce::Label& label, const juce::String& labelText,
                                           const juce::String& paramId,
                                           std::unique_ptr<SliderAttachment>& attachment)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 55, 20);
    slider.setColour(juce::Slider::trackColourId, sliderTrack);
    slider.setColour(juce::Slider::thumbColourId, textColour);
    slider.setColour(juce::Slider::textBoxTextColourId, textColour);
    slider.setColour(juce::Slider::textBoxBackgroundColourId, bgMid);
    slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(slider);

    label.setText(labelText, juce::dontSendNotification);
    label.setFont(mwVerdanaFont(10.0f).withExtraKerningFactor(0.08f));
    label.setColour(juce::Label::textColourId, dimText);
    label.setJustificationType(juce::Justification::centredRight);
    addAndMakeVisible(label);

    // Takes the slider's range and current value from the parameter, so neither is set above;
    // paramId has to name an existing parameter.
    attachment = std::make_unique<SliderAttachment>(processor.apvts, paramId, slider);
}

// The order matters: the strips are made first, then the flags are read, and only then do the
// section controls and strips take their state from them. With only the LFO section stored as
// folded, the body comes to 755 units instead of 1522.
void MottleweftEditorContent::setupBody()
{
    spectrum = std::make_unique<SpectrumAnalyzer>(processor);
    addAndMakeVisible(*spectrum);

    for (int band = 0; band < mottleweft::numBands; ++band)
    {
        strips[band] = std::make_unique<BandStrip>(processor, band, processor.apvts);
        addAndMakeVisible(*strips[band]);
    }

    // The flags start open, so a missing property reads as open.
    readSectionFlags();
    setupSectionControls();
    showSectionsInStrips();
}

// Every strip has to exist, as each is used without a null check. Nothing moves here, so a layout
// has to follow; during construction the final setSize brings it. The analyser's flag is left out
// because the strips do not contain it.
void MottleweftEditorContent::showSectionsInStrips()
{
    for (auto& strip : strips)
    {
        strip->coreVisible = bandsExpanded;
        strip->setCoreChildrenVisible(bandsExpanded);
        strip->gateVisible = gateExpanded;
        strip->setGateChildrenVisible(gateExpanded);
        strip->lfoVisible = lfoExpanded;
        strip->setLfoChildrenVisible(lfoExpanded);
    }
}

int MottleweftEditorContent::bodyHeight() const
{
    // Qualified because the plain name would find this member, which takes no arguments.
    return mottleweft::design::bodyHeight(spectrumExpanded, bandsExpanded, gateExpanded, lfoExpanded);
}

void MottleweftEditorContent::mouseDown(const juce::MouseEvent&) {}

// Returns as soon as the dialog is up; the answer arrives later through the callback. The slot is
// the dialog's sole owner, since the final false tells enterModalState not to delete it.
void MottleweftEditorContent::presentDialog(DialogSlot slot, std::unique_ptr<juce::AlertWindow> dialog,
                                            DialogResult onResult)
{
    // Taken before the move, which leaves the dialog parameter null.
    auto& shown = *dialog;
    this->*slot = std::move(dialog);

    // The keyboard starts on the button that closes the dialog without acting (result 0), ahead of
    // the others, so that Return alone never deletes or downloads; Tab moves on to the others. A
    // field put first (focus order 1) still comes before it.
    for (auto* child : shown.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            button->setExplicitFocusOrder(button->getCommandID() == 0 ? 2 : 3);

    // A dialog replaced in its slot is deleted, and the framework then ends its modal state with
    // result 0; the weak reference to the dialog keeps that late callback from closing its successor.
    shown.enterModalState(true,
                          juce::ModalCallbackFunction::create(
                              [owner = juce::Component::SafePointer<MottleweftEditorContent>(this),
                               weakDialog = juce::Component::SafePointer<juce::AlertWindow>(&shown), slot,
                               onResult = std::move(onResult)](int result)
                              {
                                  // The content is tested first because the slot is reached
                                  // through it. A dialog that is gone, or is no longer the one in
                                  // the slot, is ignored and onResult does not run.
                                  if (owner == nullptr || weakDialog == nullptr
                                      || (owner.getComponent()->*slot).get() != weakDialog.getComponent())
                                      return;
                                  // Moving the dialog to a local empties the slot before onResult
                                  // runs, so onResult can put a new dialog into the same slot
                                  // without deleting the one it is reading. The closed dialog is
                                  // deleted when this callback returns.
                                  const auto closing = std::move(owner.getComponent()->*slot);
                                  onResult(*owner.getComponent(), *closing, result);
                              }),
                          false);
    shown.centreAroundComponent(this, shown.getWidth(), shown.getHeight());
}
