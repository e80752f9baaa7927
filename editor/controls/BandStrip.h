#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/controls/HelpTextMap.h"
#include "editor/controls/KnobRightClickListener.h"
#include "editor/controls/LFOShapeDisplay.h"
#include "editor/controls/MwKnob.h"
#include "editor/controls/SyncDivLnf.h"
#include "editor/controls/SyncDivSlider.h"

class MottleweftAudioProcessor;

// One band's column of the editor: the controls of the band's 60 parameters (band filter, grains,
// gate, LFO with its ten modulation targets), each bound to its parameter by a framework
// attachment. The strip lays itself out in three sections (core, gate, LFO) that the editor
// content opens and closes, leaving a 20-pixel band above each for the content's section headers.
// Everything runs on the message thread except parameterChanged.
class BandStrip : public juce::Component,
                  public juce::AudioProcessorValueTreeState::Listener,
                  private juce::AsyncUpdater
{
public:
    // Section flags (core = band filter and grain controls). Written by the content, which then
    // calls the matching set...ChildrenVisible and lays the strips out again; read by resized().
    bool coreVisible = true;
    bool gateVisible = true;
    bool lfoVisible = true;

    // The strip of band `band` (0..3) of `processor`, whose own parameter tree `apvts` is. Sets no
    // size of its own. Message thread.
    BandStrip(MottleweftAudioProcessor& processor, int band, juce::AudioProcessorValueTreeState& apvts);
    ~BandStrip() override;

    // The strip's height in pixels for the given open sections, header bands and margins included:
    // 1356 with all three open, 404 less without the core section, 125 less without the gate
    // section and 767 less without the LFO section (its 20-pixel header band stays). Any thread.
    static int naturalHeight(bool coreOpen, bool gateOpen, bool lfoOpen);

    // Places every child for the current size and section flags; see naturalHeight. Message
    // thread.
    void resized() override;

    // Draws the panel, the freeze overlay, the band-coloured top bar and the section boxes, dimmed
    // while the band is disabled. Message thread.
    void paint(juce::Graphics&) override;

    // Any thread: follows the band's freeze and enable switches (stores them and asks the message
    // thread for a repaint).
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    // Draws the pulsing ring around the knob that is the MIDI-learn target, over the children: the
    // ring reaches past the knob's bounds. Message thread.
    void paintOverChildren(juce::Graphics&) override;

    // Copies the MIDI-learn manager's learn target and each learnable control's controller number
    // into the control's "midiCC" and "midiLearning" properties and repaints it when they changed,
    // and the learn target's ring on every call, so that it pulses. Called on every tick of the
    // content's timer. Message thread; takes the manager's lock only inside its calls.
    void repaintKnobs();

    // Shows or hides the children of one section (the band name and power switch belong to the
    // core section); changes no flag and no layout. Message thread.
    void setCoreChildrenVisible(bool visible);
    void setGateChildrenVisible(bool visible);
    void setLfoChildrenVisible(bool visible);

    // Sets the hover-help text of each of the strip's 62 described controls in `out`; the texts
    // are the same for every band. Message thread.
    void collectHelpText(HelpTextMap& out) const;

    // The value typed into a rate-multiplier field: a decimal ("0.25") or a fraction ("1/4"),
    // clamped to 0..64; anything malformed gives 0. Any thread.
    static double parseMultText(const juce::String& text);

    static constexpr int numCoreKnobs = 10;
    static constexpr int numGateKnobs = 4;
    static constexpr int numTargets = 10;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    struct LearnableKnob
    {
        juce::Slider* knob;
        juce::String paramId;
    };

    // The tests' view of the controls.
    friend struct BandStripTestAccess;

    void handleAsyncUpdate() override;

    juce::String idOf(const juce::String& base) const;
    void setupKnob(juce::Slider& knob, juce::Label& label, const juce::String& name,
                   const juce::String& paramId, juce::AudioProcessorValueTreeState& state,
                   std::unique_ptr<SliderAttachment>& attachment);
    void setupButton(juce::TextButton& button, const juce::String& text, const juce::String& paramId,
                     juce::AudioProcessorValueTreeState& state,
                     std::unique_ptr<ButtonAttachment>& attachment);
    void setupLabel(juce::Label& label, const juce::String& text, float fontHeight, juce::Colour colour,
                    juce::Justification justification);
    void setupTargetKnob(juce::Slider& knob, juce::Colour valueColour, juce::Colour knobAccent,
                         const juce::String& paramId, std::unique_ptr<SliderAttachment>& attachment);
    void attachMidiListener(juce::Slider& knob, const juce::String& paramId);
    void setupSyncDiv(SyncDivSlider& num, SyncDivSlider& den, juce::Label& slash, const juce::String& prefix,
                      std::unique_ptr<SliderAttachment>& numAttachment,
                      std::unique_ptr<SliderAttachment>& denAttachment);
    void showSyncDivMenu(SyncDivSlider& num, SyncDivSlider& den);
    void layoutDivPair(SyncDivSlider& num, SyncDivSlider& den, juce::Label& slash, juce::Rectangle<int> area);

    // The order of the members below is their destruction order reversed: the attachments go
    // first (while their controls exist), the division look-and-feel last (after its fields).
    SyncDivLnf syncDivLnf;
    MottleweftAudioProcessor& processor;
    const int bandIndex;
    const juce::Colour accent;
    std::atomic<bool> frozen { false };
    std::atomic<bool> bandActive { true };
    juce::AudioProcessorValueTreeState& apvts;
    MidiLearnManager& midiLearn;
    std::vector<LearnableKnob> learnableKnobs;
    std::vector<std::unique_ptr<KnobRightClickListener>> rightClickListeners;
    juce::Rectangle<int> gateBox, lfoBox;

    juce::Label bandLabel;
    juce::TextButton powerButton;
    MwKnob centerKnob, widthKnob;
    juce::Label centerLabel, widthLabel;
    MwKnob coreKnobs[numCoreKnobs];
    juce::Label coreLabels[numCoreKnobs];
    juce::TextButton freezeButton;
    juce::TextButton grainSyncButton;
    SyncDivSlider grainDivNum, grainDivDen;
    juce::Label grainDivSlash;
    juce::Label grainDivLabel;
    juce::Label gateTitle;
    juce::TextButton gateButton;
    MwKnob gateKnobs[numGateKnobs];
    juce::Label gateLabels[numGateKnobs];
    SyncDivSlider gateDivNum, gateDivDen;
    juce::Label gateDivSlash;
    juce::Label gateDivLabel;
    juce::Label lfoTitle;
    std::unique_ptr<LFOShapeDisplay> shapePreview;
    juce::Slider lfoRateSlider;
    juce::Label lfoRateLabel;
    juce::TextButton lfoOnButton;
    juce::TextButton lfoSyncButton;
    juce::ComboBox shapeBox;
    SyncDivSlider lfoDivNum, lfoDivDen;
    juce::Label lfoDivSlash;
    juce::Label lfoDivLabel;
    juce::Label depthHeader, phaseHeader, multHeader;
    MwKnob depthKnobs[numTargets];
    MwKnob phaseKnobs[numTargets];
    juce::Slider multFields[numTargets];
    juce::Label targetLabels[numTargets];

    std::unique_ptr<ButtonAttachment> powerAttachment;
    std::unique_ptr<SliderAttachment> centerAttachment, widthAttachment;
    std::unique_ptr<SliderAttachment> coreAttachments[numCoreKnobs];
    std::unique_ptr<SliderAttachment> gateAttachments[numGateKnobs];
    std::unique_ptr<SliderAttachment> lfoRateAttachment;
    std::unique_ptr<SliderAttachment> grainNumAttachment, grainDenAttachment;
    std::unique_ptr<SliderAttachment> gateNumAttachment, gateDenAttachment;
    std::unique_ptr<SliderAttachment> lfoNumAttachment, lfoDenAttachment;
    std::unique_ptr<ButtonAttachment> freezeAttachment, grainSyncAttachment, gateOnAttachment;
    std::unique_ptr<ButtonAttachment> lfoOnAttachment, lfoSyncAttachment;
    std::unique_ptr<ComboBoxAttachment> shapeAttachment;
    std::unique_ptr<SliderAttachment> depthAttachments[numTargets];
    std::unique_ptr<SliderAttachment> phaseAttachments[numTargets];
    std::unique_ptr<SliderAttachment> multAttachments[numTargets];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BandStrip)
};
