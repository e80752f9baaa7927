#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/HelpTooltipOverlay.h"
#include "editor/MwVersionTag.h"
#include "editor/PresetManager.h"
#include "editor/controls/BandStrip.h"
#include "editor/controls/HelpTextMap.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/MwArrowButton.h"
#include "editor/controls/MwPanicButton.h"
#include "editor/controls/SpectrumAnalyzer.h"
#include "processor/PluginProcessor.h"

class MwBar;

// The editor's body and the owner of every control of the editor. It creates the header controls
// (tempo, preset box, SAVE, RESET, DEL, "?", panic, undo, redo) and the footer controls (IN, MIX and
// OUT with their labels, LIMIT) as its own children; the window then moves them into its two bars,
// which place them, and this component's own layout leaves them alone. What stays here is the
// scrolled body: the spectrum analyser and the four band strips in columns below it, laid out in
// design units (900 wide) and moved up by scrollOffset. The window scales the content with a transform and sets its height to the
// visible part of the body. Message thread only.
//
// TODO(scrolling): the content becomes the knobs' MwScrollHost (its second base) and takes the
// wheel. TODO(content timer): a private 33 ms timer (third base) keeps the tempo label, the knobs'
// MIDI marks and the undo and redo buttons current.
class MottleweftEditorContent : public juce::Component
{
public:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // Starts a new unnamed undo step of the processor's undo manager at every mouse press it
    // hears. The content listens with it to itself and all its children; the window adds it to
    // both bars.
    class UndoGestureListener : public juce::MouseListener
    {
    public:
        explicit UndoGestureListener(MottleweftEditorContent& owner) : content(owner) {}
        void mouseDown(const juce::MouseEvent&) override;

    private:
        MottleweftEditorContent& content;
    };

    // Follows the pointer for hover help: over a component it asks for that component's text at
    // the pointer, on leaving one it hides the box. The content listens with it to itself and all
    // its children; the window adds it to both bars.
    class HelpMouseListener : public juce::MouseListener
    {
    public:
        explicit HelpMouseListener(MottleweftEditorContent& owner) : content(owner) {}
        void mouseMove(const juce::MouseEvent&) override;
        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;

    private:
        void follow(const juce::MouseEvent&);

        MottleweftEditorContent& content;
    };

    // Builds every control and binds it to its parameter, reads the section flags from the
    // processor's tree and creates the presets folder; the size becomes 900 x bodyHeight().
    explicit MottleweftEditorContent(MottleweftAudioProcessor& processor);
    ~MottleweftEditorContent() override;

    // The body's length in design units for the current section flags.
    int bodyHeight() const;

    // A press on the bare background does nothing (the undo listener still hears it).
    void mouseDown(const juce::MouseEvent&) override;

    // The background with its 40-unit grid; the horizontal lines move with the scrolled body.
    void paint(juce::Graphics&) override;

    // Places the scrolled body's children for the current section flags and scrollOffset.
    void resized() override;

    // The action of helpButton: hover help follows the button's state, and the box goes until the
    // pointer next moves. Message thread.
    void toggleHelpMode();

    // While hover help is on, shows the text of `component` next to `point` (content coordinates),
    // or hides the box: the text is that of the top bar's area under the point when `component`
    // is the top bar, else that of `component` or of its nearest described parent below the bars
    // and the content; null, the content itself and the bottom bar have none. Message thread.
    void updateHelpFor(juce::Component* component, juce::Point<int> point);

    // Run whenever the body's length changes; the window sets it to its re-scaling.
    std::function<void()> layoutChanged;

    // The click target over the top bar's version text. TODO(update UI): a click opens the
    // version menu.
    MwVersionTag versionTag;

    // Whether the top bar shows the dot that announces a newer version. TODO(update UI): the
    // content's timer keeps it in step with the stored update knowledge, next to the update
    // check's own state.
    bool knownNewerShown = false;

    MottleweftAudioProcessor& processor;

    // Set on the content (its controls inherit it) and given to the bars and the update dialog.
    // Declared before every component that is given it, so that it outlives them all: a component
    // still holding a look-and-feel that is being destroyed trips JUCE's assertion.
    MottleweftLookAndFeel lookAndFeel;

    // The update dialog and its release-notes box while one is open (both use lookAndFeel).
    std::unique_ptr<juce::TextEditor> updateDialogBody;
    std::unique_ptr<juce::AlertWindow> updateDialog;

    PresetManager presetManager;
    std::unique_ptr<juce::Drawable> logo; // the maker logo that the top bar draws; null if unreadable
    std::unique_ptr<BandStrip> strips[mottleweft::numBands];

    std::unique_ptr<SpectrumAnalyzer> spectrum;

    // TODO(sections): the four collapse controls (spectrum toggle, BANDS, GATE and LFO headers)
    // go here; until then the flags only come from the tree.
    bool spectrumExpanded = true;
    bool bandsExpanded = true;
    bool gateExpanded = true;
    bool lfoExpanded = true;

    juce::Slider inSlider, mixSlider, outSlider;
    juce::Label inLabel, mixLabel, outLabel, bpmLabel;
    juce::ComboBox presetBox;
    juce::TextButton saveButton, resetButton, deleteButton, helpButton { "?" };
    MwPanicButton panicButton;
    MwArrowButton undoButton { false };
    MwArrowButton redoButton { true };
    juce::TextButton limitButton { "LIMIT" };

    std::unique_ptr<SliderAttachment> inAttachment, mixAttachment, outAttachment;
    std::unique_ptr<ButtonAttachment> limitAttachment;

    // TODO(presets): the save and delete dialogs come here.

    // Scroll position and limit of the body in design units; the window's scaling sets maxScroll
    // and keeps scrollOffset within 0..maxScroll.
    int scrollOffset = 0;
    int maxScroll = 0;

    // TODO(scrolling): the wheel stamps, the pending wheel distance and the flush timer come here.

    // The window's bars (not owned), set by the window.
    MwBar* topBar = nullptr;
    MwBar* bottomBar = nullptr;

    // Hover help: whether it is on, the text and box shown now (content coordinates, empty while
    // hidden), the text laid out for the overlay, and the text of each described control.
    bool helpMode = false;
    juce::String helpText;
    juce::Rectangle<int> helpBox;
    juce::TextLayout helpLayout;
    HelpTextMap helpTexts;
    HelpMouseListener helpMouseListener { *this };
    HelpTooltipOverlay helpOverlay;

    // TODO(scrolling): the scroll thumb comes here.

    UndoGestureListener undoGestureListener { *this };

private:
    // Configures one footer slider with its label and binds it to the parameter paramId.
    void setupHSlider(juce::Slider& slider, juce::Label& label, const juce::String& labelText,
                      const juce::String& paramId, std::unique_ptr<SliderAttachment>& attachment);

    void setupHeaderControls();
    void setupBody();

    // Enters the hover-help texts of the header, footer and body controls, then the strips' own.
    void registerHelpTexts();

    // The text of `component` or of its nearest parent that has one, stopping at the bars and the
    // content; empty when none has.
    juce::String findHelpText(const juce::Component* component) const;

    // Gives every strip the current flags of the bands, gate and LFO sections and shows or hides
    // their controls; lays nothing out.
    void showSectionsInStrips();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MottleweftEditorContent)
};
