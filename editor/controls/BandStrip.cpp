/*
 * Builds one band's controls, binds them to the band's parameters and keeps their MIDI-learn marks
 * up to date. The constructor styles the controls, mostly through the setup helpers, and gives the
 * knobs and the LFO rate slider a right-click listener and an entry in learnableKnobs.
 * repaintKnobs walks that list to store the learn state in each control's properties, and
 * paintOverChildren walks it again to draw the ring on top. Changes of the freeze and enable
 * switches may arrive on any thread: parameterChanged stores them in atomics, and
 * handleAsyncUpdate repaints later on the message thread.
 */
#include "editor/controls/BandStrip.h"

#include <iterator>

#include "editor/controls/BandStripTables.h"
#include "editor/controls/Fonts.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/Palette.h"
#include "processor/PluginProcessor.h"

namespace
{

// juce::var has no unsigned 32-bit type, so the ARGB bits are stored as an int; an opaque colour
// becomes a negative number with the same bits.
int argbOf(juce::Colour colour)
{
    return (int) colour.getARGB();
}

// Rate multipliers are capped at 64 times the LFO rate; negative numbers mean no modulation.
double clampMultiplier(double value)
{
    return value < 0.0 ? 0.0 : juce::jmin(value, 64.0);
}

} // namespace

BandStrip::BandStrip(MottleweftAudioProcessor& owner, int band, juce::AudioProcessorValueTreeState& state)
    : processor(owner), bandIndex(band), accent(bandColours[band]), apvts(state), midiLearn(owner.midiLearn)
{
    apvts.addParameterListener(idOf("grainFreeze"), this);
    apvts.addParameterListener(idOf("bandEnabled"), this);
    // The listener reports changes only, so the current state of both switches has to be read once
    // here.
    frozen = apvts.getRawParameterValue(idOf("grainFreeze"))->load() >= 0.5f;
    bandActive = apvts.getRawParameterValue(idOf("bandEnabled"))->load() >= 0.5f;

    setupLabel(bandLabel, bandstrip::bandNames[bandIndex], 11.0f, accent, juce::Justification::centredLeft);
    setupButton(powerButton, "PWR", idOf("bandEnabled"), apvts, powerAttachment);

    setupKnob(centerKnob, centerLabel, "Center", idOf("bandCenter"), apvts, centerAttachment);
    setupKnob(widthKnob, widthLabel, "BW %", idOf("bandWidth"), apvts, widthAttachment);
    for (int i = 0; i < numCoreKnobs; ++i)
        setupKnob(coreKnobs[i], coreLabels[i], bandstrip::coreKnobs[i].name,
                  idOf(bandstrip::coreKnobs[i].base), apvts, coreAttachments[i]);

    setupButton(freezeButton, "FRZ", idOf("grainFreeze"), apvts, freezeAttachment);
    setupButton(grainSyncButton, "SYNC", idOf("grainSync"), apvts, grainSyncAttachment);
    setupSyncDiv(grainDivNum, grainDivDen, grainDivSlash, "grain", grainNumAttachment, grainDenAttachment);
    setupLabel(grainDivLabel, "DIV", 9.0f, dimText, juce::Justification::centred);

    setupLabel(gateTitle, "--- GATE ---", 9.0f, accent, juce::Justification::centred);
    setupButton(gateButton, "GATE", idOf("gateOn"), apvts, gateOnAttachment);
    setupSyncDiv(gateDivNum, gateDivDen, gateDivSlash, "gate", gateNumAttachment, gateDenAttachment);
    setupLabel(gateDivLabel, "DIV", 9.0f, dimText, juce::Justification::centred);
    for (int i = 0; i < numGateKnobs; ++i)
        setupKnob(gateKnobs[i], gateLabels[i], bandstrip::gateKnobs[i].name,
                  idOf(bandstrip::gateKnobs[i].base), apvts, gateAttachments[i]);

    setupLabel(lfoTitle, "--- LFO ---", 9.0f, accent, juce::Justification::centred);
    // The preview is built here rather than as a plain member because it takes the parameter id
    // and the accent colour. setLfoChildrenVisible and collectHelpText rely on it being there.
    shapePreview = std::make_unique<LFOShapeDisplay>(apvts, idOf("lfoShape"), accent);
    addAndMakeVisible(*shapePreview);

    // This slider is horizontal and has its value at the right, so it is set up by hand instead of
    // through setupKnob. It still needs the same two bindings, the attachment and the MIDI
    // listener.
    lfoRateSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    lfoRateSlider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 44, 16);
    lfoRateSlider.setColour(juce::Slider::trackColourId, juce::Colour(0xff333333));
    lfoRateSlider.setColour(juce::Slider::thumbColourId, accent);
    lfoRateSlider.setColour(juce::Slider::textBoxTextColourId, accent);
    lfoRateSlider.setColour(juce::Slider::textBoxBackgroundColourId, bgMid);
    lfoRateSlider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    lfoRateSlider.getProperties().set("accentColour", argbOf(accent));
    addAndMakeVisible(lfoRateSlider);
    lfoRateAttachment = std::make_unique<SliderAttachment>(apvts, idOf("lfoRate"), lfoRateSlider);
    attachMidiListener(lfoRateSlider, idOf("lfoRate"));
    setupLabel(lfoRateLabel, "HZ", 8.0f, dimText, juce::Justification::centred);

    setupButton(lfoOnButton, "ON", idOf("lfoOn"), apvts, lfoOnAttachment);
    setupButton(lfoSyncButton, "SYNC", idOf("lfoSync"), apvts, lfoSyncAttachment);

    // Ids start at 1 because a ComboBox uses 0 for "nothing selected". The items must be in the
    // box before its attachment is made, since the attachment selects one of them from the
    // parameter's value.
    for (int i = 0; i < (int) std::size(mottleweft::lfoShapeNames); ++i)
        shapeBox.addItem(mottleweft::lfoShapeNames[i], i + 1);
    shapeBox.setSelectedId(1, juce::dontSendNotification);
    shapeBox.setColour(juce::ComboBox::backgroundColourId, bgMid);
    shapeBox.setColour(juce::ComboBox::textColourId, accent);
    shapeBox.setColour(juce::ComboBox::outlineColourId, accent.withAlpha((juce::uint8) 0x66));
    shapeBox.setColour(juce::ComboBox::arrowColourId, accent);
    addAndMakeVisible(shapeBox);
    shapeAttachment = std::make_unique<ComboBoxAttachment>(apvts, idOf("lfoShape"), shapeBox);

    setupSyncDiv(lfoDivNum, lfoDivDen, lfoDivSlash, "lfo", lfoNumAttachment, lfoDenAttachment);
    setupLabel(lfoDivLabel, "DIV", 8.0f, dimText, juce::Justification::centred);
    setupLabel(depthHeader, "DEPTH", 8.0f, dimText, juce::Justification::centred);
    setupLabel(phaseHeader, "PHASE", 8.0f, dimText, juce::Justification::centred);
    setupLabel(multHeader, "MULT", 8.0f, dimText, juce::Justification::centred);

    // Each row binds three parameters that share the target's suffix: lfoD_ for depth, lfoP_ for
    // phase and lfoM_ for the multiplier.
    for (int r = 0; r < numTargets; ++r)
    {
        const juce::String suffix = bandstrip::targets[r].suffix;
        setupLabel(targetLabels[r], bandstrip::targets[r].label, 8.0f, accent,
                   juce::Justification::centredLeft);
        setupTargetKnob(depthKnobs[r], accent, accent, idOf("lfoD_" + suffix), depthAttachments[r]);
        setupTargetKnob(phaseKnobs[r], accent.withAlpha((juce::uint8) 0x99),
                        accent.withAlpha((juce::uint8) 0x80), idOf("lfoP_" + suffix), phaseAttachments[r]);

        // The multiplier gets no MIDI listener, so it is not in learnableKnobs and receives no
        // learn marks or ring.
        auto& field = multFields[r];
        field.setSliderStyle(juce::Slider::LinearBar);
        field.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 34, 20);
        field.setColour(juce::Slider::textBoxTextColourId, accent);
        field.setColour(juce::Slider::textBoxBackgroundColourId, bgMid);
        field.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        field.setColour(juce::Slider::trackColourId, juce::Colours::transparentBlack);
        addAndMakeVisible(field);
        multAttachments[r] = std::make_unique<SliderAttachment>(apvts, idOf("lfoM_" + suffix), field);
        // After the attachment, which installs the parameter's own text reading.
        field.valueFromTextFunction = [](const juce::String& text) { return parseMultText(text); };
    }
}

// The listeners are removed first: after that no parameter change can ask for another update, and
// the cancel drops the one that may still be waiting.
BandStrip::~BandStrip()
{
    apvts.removeParameterListener(idOf("grainFreeze"), this);
    apvts.removeParameterListener(idOf("bandEnabled"), this);
    cancelPendingUpdate();
}

// The listeners, the attachments made in this code and the MIDI listeners all get their ids from
// here, so a control and its learned controller refer to the same band's parameter.
juce::String BandStrip::idOf(const juce::String& base) const
{
    return mottleweft::bandParamId(base, bandIndex);
}

void BandStrip::setupLabel(juce::Label& label, const juce::String& text, float fontHeight,
                           juce::Colour colour, juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(mwLettersFont(fontHeight));
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(justification);
    addAndMakeVisible(label);
}

// Sets up a rotary knob with its caption and binds it twice under one id: to the parameter and to
// MIDI learn. The caption is upper-cased here, so "Center" shows as "CENTER".
void BandStrip::setupKnob(juce::Slider& knob, juce::Label& label, const juce::String& name,
                          const juce::String& paramId, juce::AudioProcessorValueTreeState& state,
                          std::unique_ptr<SliderAttachment>& attachment)
{
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 49, 16);
    knob.getProperties().set("accentColour", argbOf(accent));
    knob.setColour(juce::Slider::textBoxTextColourId, accent);
    knob.setColour(juce::Slider::textBoxBackgroundColourId, bgMid);
    knob.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible(knob);

    // The look-and-feel's label font stays: only text, placement and colour are the strip's.
    label.setText(name.toUpperCase(), juce::dontSendNotification);
    label.setJustificationType(juce::Justification::centred);
    label.setColour(juce::Label::textColourId, dimText);
    addAndMakeVisible(label);

    // The attachment takes range, value and text functions from the parameter and overwrites those
    // set on the knob earlier, so a custom text function belongs after this call.
    attachment = std::make_unique<SliderAttachment>(state, paramId, knob);
    attachMidiListener(knob, paramId);
}

// The counterpart of setupKnob for the target rows. It takes no caption, as the row has a shared
// label, and it takes two colours, so that a phase knob can be fainter than the depth knob beside
// it.
void BandStrip::setupTargetKnob(juce::Slider& knob, juce::Colour valueColour, juce::Colour knobAccent,
                                const juce::String& paramId, std::unique_ptr<SliderAttachment>& attachment)
{
    knob.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 48, 16);
    knob.setColour(juce::Slider::textBoxTextColourId, valueColour);
    knob.setColour(juce::Slider::textBoxBackgroundColourId, bgMid);
    knob.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob.getProperties().set("accentColour", argbOf(knobAccent));
    addAndMakeVisible(knob);
    attachment = std::make_unique<SliderAttachment>(apvts, paramId, knob);
    attachMidiListener(knob, paramId);
}

void BandStrip::setupButton(juce::TextButton& button, const juce::String& text, const juce::String& paramId,
                            juce::AudioProcessorValueTreeState& state,
                            std::unique_ptr<ButtonAttachment>& attachment)
{
    button.setButtonText(text);
    // The attachment passes the button's toggle state on to the parameter, so the button has to
    // toggle itself on a click; otherwise the click would change nothing.
    button.setClickingTogglesState(true);
    button.setColour(juce::TextButton::buttonColourId, bgPanel);
    button.setColour(juce::TextButton::buttonOnColourId, accent.withAlpha((juce::uint8) 0xcc));
    button.setColour(juce::TextButton::textColourOffId, dimText);
    button.setColour(juce::TextButton::textColourOnId, juce::Colour(0xff000000));
    addAndMakeVisible(button);
    attachment = std::make_unique<ButtonAttachment>(state, paramId, button);
}

// Makes a control learnable: a right-click listener for the mouse and a list entry for the marks
// and the ring. Call it once per control, since a second call would add a second listener and
// entry.
void BandStrip::attachMidiListener(juce::Slider& knob, const juce::String& paramId)
{
    auto listener = std::make_unique<KnobRightClickListener>(paramId, midiLearn);
    // addMouseListener does not take ownership; rightClickListeners does. That vector is declared
    // before the controls and so is destroyed after them, which keeps the pointer valid. With
    // false, clicks on the control's child components, such as its text box, are not reported.
    knob.addMouseListener(listener.get(), false);
    // The raw pointer is fine because the controls are members of the strip, which cannot be
    // copied.
    learnableKnobs.push_back({ &knob, paramId });
    rightClickListeners.push_back(std::move(listener));
}

// Reads a number or a quotient of two numbers and limits the result. "1/4" gives 0.25, "200/2"
// gives 100 and is cut to 64, "-2" gives 0, and text without a number gives 0 because
// getDoubleValue returns 0 for it.
double BandStrip::parseMultText(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (!trimmed.containsChar('/'))
        return clampMultiplier(trimmed.getDoubleValue());

    juce::StringArray tokens;
    tokens.addTokens(trimmed, "/", {});
    // More than one slash is refused as a whole: "3/4/5" splits into three tokens and gives 0, not
    // 0.75.
    if (tokens.size() != 2)
        return 0.0;

    const auto numerator = tokens[0].trim().getDoubleValue();
    const auto denominator = tokens[1].trim().getDoubleValue();
    // Without the zero test "1/0" would become infinity and come out of the clamp as 64, the
    // fastest rate, instead of 0.
    return denominator != 0.0 ? clampMultiplier(numerator / denominator) : 0.0;
}

// The strip listens to these two parameters of its own band only, so finding the base name within
// the id is enough to tell them apart.
void BandStrip::parameterChanged(const juce::String& parameterID, float newValue)
{
    if (parameterID.contains("grainFreeze"))
        frozen = newValue > 0.5f;
    else if (parameterID.contains("bandEnabled"))
        bandActive = newValue > 0.5f;

    // Components may be repainted only from the message thread, so the repaint is posted. Several
    // changes before it runs end in a single repaint.
    triggerAsyncUpdate();
}

void BandStrip::handleAsyncUpdate()
{
    repaint();
}

void BandStrip::repaintKnobs()
{
    // Read once, so that all controls in this pass are compared with the same target even if it
    // changes meanwhile.
    const auto learnTarget = midiLearn.getLearnTarget();
    for (const auto& [knob, paramId] : learnableKnobs)
    {
        // Only a knob whose marks changed is drawn again: this runs on every tick of the editor.
        auto& marks = knob->getProperties();
        const auto learning = learnTarget == paramId;
        // set() returns true only when the stored value changes. On the first call the properties
        // do not exist yet, so both count as changed and each control is drawn once. Both calls
        // stand before the test because || would skip the second one.
        const auto ccChanged = marks.set("midiCC", midiLearn.getCCForParam(paramId));
        const auto learningChanged = marks.set("midiLearning", learning);
        if (ccChanged || learningChanged)
            knob->repaint();

        // Except the learning ring, which pulses and reaches past its knob: its area is drawn
        // again on every tick while it shows, and once more as it goes.
        if ((learning || learningChanged) && knob->isVisible())
            repaint(MottleweftLookAndFeel::learningRingArea(*knob));
    }
}

void BandStrip::paintOverChildren(juce::Graphics& g)
{
    // The ring is drawn by the custom look-and-feel; under another one the strip simply shows no
    // ring.
    auto* look = dynamic_cast<MottleweftLookAndFeel*>(&getLookAndFeel());
    if (look == nullptr)
        return;

    // Each visible learnable control is passed on, whatever its learn state. Hidden ones are left
    // out, or a ring could appear over a closed section.
    for (const auto& learnable : learnableKnobs)
        if (learnable.knob->isVisible())
            look->drawLearningRing(g, *learnable.knob);
}

void BandStrip::setCoreChildrenVisible(bool visible)
{
    // The list type is spelled out because the addresses are of different classes, from which no
    // common element type could be deduced.
    for (auto* child : std::initializer_list<juce::Component*> { &bandLabel, &powerButton, &centerKnob,
                                                                 &centerLabel, &widthKnob, &widthLabel })
        child->setVisible(visible);
    for (int i = 0; i < numCoreKnobs; ++i)
    {
        coreKnobs[i].setVisible(visible);
        coreLabels[i].setVisible(visible);
    }
    for (auto* child : std::initializer_list<juce::Component*> {
             &freezeButton, &grainSyncButton, &grainDivNum, &grainDivDen, &grainDivSlash, &grainDivLabel })
        child->setVisible(visible);
}

// A new gate control has to be added here too, or it stays on screen when the section is closed.
void BandStrip::setGateChildrenVisible(bool visible)
{
    for (auto* child : std::initializer_list<juce::Component*> { &gateTitle, &gateButton, &gateDivNum,
                                                                 &gateDivDen, &gateDivSlash, &gateDivLabel })
        child->setVisible(visible);
    for (int i = 0; i < numGateKnobs; ++i)
    {
        gateKnobs[i].setVisible(visible);
        gateLabels[i].setVisible(visible);
    }
}

// Covers the fixed LFO controls and then four children for each target row. The preview pointer is
// used without a null test, so this may run only after the constructor has made it.
void BandStrip::setLfoChildrenVisible(bool visible)
{
    for (auto* child : std::initializer_list<juce::Component*> {
             &lfoTitle, shapePreview.get(), &lfoRateSlider, &lfoRateLabel, &lfoOnButton, &lfoSyncButton,
             &shapeBox, &lfoDivNum, &lfoDivDen, &lfoDivSlash, &lfoDivLabel, &depthHeader, &phaseHeader,
             &multHeader })
        child->setVisible(visible);
    for (int r = 0; r < numTargets; ++r)
    {
        targetLabels[r].setVisible(visible);
        depthKnobs[r].setVisible(visible);
        phaseKnobs[r].setVisible(visible);
        multFields[r].setVisible(visible);
    }
}
