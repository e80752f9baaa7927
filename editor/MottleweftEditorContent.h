#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/CollapseControl.h"
#include "editor/MwScrollThumb.h"
#include "editor/HelpTooltipOverlay.h"
#include "editor/MwVersionTag.h"
#include "editor/PresetManager.h"
#include "editor/UpdateChecker.h"
#include "editor/UpdatePrompt.h"
#include "editor/controls/BandStrip.h"
#include "editor/controls/HelpTextMap.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/MwArrowButton.h"
#include "editor/controls/MwPanicButton.h"
#include "editor/controls/MwScrollHost.h"
#include "editor/controls/SpectrumAnalyzer.h"
#include "processor/PluginProcessor.h"

class MwBar;

// The editor's body and the owner of every control of the editor. It creates the header controls
// (tempo, preset box, SAVE, RESET, DEL, "?", panic, undo, redo) and the footer controls (IN, MIX and
// OUT with their labels, LIMIT) as its own children; the window then moves them into its two bars,
// which place them, and this component's own layout leaves them alone. What stays here is the
// scrolled body: the spectrum analyser and the four band strips in columns below it, laid out in
// design units (900 wide) and moved up by scrollOffset. The window scales the content with a
// transform and sets its height to the visible part of the body. The content takes the wheel for
// the body and is the scroll host of the knobs inside it. Message thread only.
//
// A private 33 ms timer keeps the tempo label, the knobs' MIDI marks, the undo and redo buttons,
// the MIDI-learn map file, the spectrum's pause and the update check current.
class MottleweftEditorContent : public juce::Component, public MwScrollHost, private juce::Timer
{
public:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // Starts a new unnamed undo step of the processor's undo manager at every mouse press it
    // hears, and at every release records the changes the press made in that step, so that a
    // press that follows at once cannot take them into its own. The content listens with it to
    // itself and all its children; the window adds it to both bars.
    class UndoGestureListener : public juce::MouseListener
    {
    public:
        explicit UndoGestureListener(MottleweftEditorContent& owner) : content(owner) {}
        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

    private:
        MottleweftEditorContent& content;
    };

    // A one-shot timer that applies the wheel distance collected since the last scroll step.
    class ScrollFlushTimer : public juce::Timer
    {
    public:
        // Stops itself, then runs callback.
        void timerCallback() override;

        std::function<void()> callback;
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

    // Scrolls the body by deltaY * 300 design units per wheel event, at most one step per 16 ms:
    // distance that arrives sooner is collected and applied by scrollFlushTimer. With nothing to
    // scroll the event goes on to the parent.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // Applies the collected wheel distance, rounded to whole units, within 0..maxScroll.
    void applyPendingScroll();

    // Moves the body to `offset` design units (0..maxScroll), pauses the analyser and shows the
    // scroll thumb.
    void setScrollOffset(int offset);

    bool isBodyScrollable() const override;

    // True for 400 ms after the body took a wheel event.
    bool isPageWheelLatched() const override;

    // Scrolls the body with a wheel event that a knob hands on, as if the body had taken it.
    void pageWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    juce::Component* scrollHostComponent() override;

    // Keeps the analyser's analysis paused while the body moves and for 200 ms after its last
    // move. Run on every tick of the content's timer.
    void holdSpectrumWhileScrolling();

    // Reads the four section flags from the processor's tree; a missing property keeps a flag as
    // it is, any non-zero value means open.
    void readSectionFlags();

    // Makes the controls, the strips, the processor's tree and the settings file follow the four
    // section flags, then lays out again through layoutChanged (the window re-scales) or, without
    // it, directly.
    void applyCollapseLayout();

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

    // Shows the version menu on versionTag, asynchronously; its result reaches
    // handleUpdateMenuResult while this content exists. Message thread.
    void showUpdateMenu();

    // Acts on a result of the version menu (an item id, 0 when dismissed) and shows the update
    // dialog when that asks for it. Message thread.
    void handleUpdateMenuResult(int result);

    // Shows what the update check asks for as a modal alert window centred on the content, with a
    // read-only box for the release notes and a read-only field for text to copy when there are
    // any; dropped while another update dialog is open. "DOWNLOAD NOW" opens the offered address in
    // a browser, or shows it for copying when no browser could be started. Message thread.
    void showUpdatePrompt(const UpdatePrompt& prompt);

    // The click target over the top bar's version text; a click opens the version menu.
    MwVersionTag versionTag;

    // The update check's state and decisions for this content. Made over the processor's update
    // service and settings; tests put one over a stand-in service in its place before the first
    // tick.
    std::unique_ptr<UpdateChecker> updateChecker;

    // Whether the top bar shows the dot that announces a newer version; the timer keeps it in step
    // with the stored update knowledge.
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

    // The section controls: the triangle over the analyser's corner and the three headers. Each
    // flips its flag and applies the layout.
    CollapseControl spectrumToggle, bandsHeader, gateHeader, lfoHeader;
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

    // The preset dialogs, each only while it is open: naming a new preset, confirming a delete, and
    // telling that a preset could not be saved. They are top-level windows in the framework's
    // default look, deleted with the content; their callbacks do nothing once it has gone.
    std::unique_ptr<juce::AlertWindow> saveDialog, deleteDialog, saveFailedDialog;

    // One of the members above that holds a dialog while it is open, and what to do with a closed
    // dialog's result.
    using DialogSlot = std::unique_ptr<juce::AlertWindow> MottleweftEditorContent::*;
    using DialogResult = std::function<void(MottleweftEditorContent&, juce::AlertWindow&, int result)>;

    // Puts dialog into slot (deleting a dialog still there), shows it modally with the keyboard
    // focus on its button of result 0 (Cancel, LATER; with one button, that one), or on a field of
    // explicit focus order 1 where it has one, and centres it on the content. Once it closes, and
    // only while the content exists and the slot still holds this dialog, the slot lets go of it
    // and onResult runs with the dialog's result; the dialog is deleted after onResult, which can
    // still read it. Message thread.
    void presentDialog(DialogSlot slot, std::unique_ptr<juce::AlertWindow> dialog, DialogResult onResult);

    // Fills the preset box with the presets folder's names (item id = index in the sorted list + 1)
    // and selects nothing, without a change notification.
    void refreshPresetBox();

    // The preset box's onChange: loads the preset it shows as one undo step.
    void loadSelectedPreset();

    // SAVE: asks for a name, then saves the whole tree under it and selects it in the box; a save
    // that fails says so in a dialog of its own.
    void savePreset();

    // DEL: asks before deleting the file of the preset the box shows, then selects nothing.
    void deletePreset();

    // RESET: every parameter back to its default as one undo step, without a question.
    void resetToDefaults();

    // Scroll position and limit of the body in design units; the window's scaling sets maxScroll
    // and keeps scrollOffset within 0..maxScroll.
    int scrollOffset = 0;
    int maxScroll = 0;

    // Millisecond-counter stamps (UiClock): the body's last wheel event (0 = never) and the last
    // change of scrollOffset.
    juce::uint32 lastWheelMs = 0;
    juce::uint32 lastScrollMs = 0;

    // Wheel distance in design units not yet applied, and when the last step was applied.
    float pendingWheelDelta = 0.0f;
    juce::uint32 lastFlushMs = 0;
    ScrollFlushTimer scrollFlushTimer;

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

    // In front of the strips, behind the help overlay.
    MwScrollThumb scrollThumb { *this };

    UndoGestureListener undoGestureListener { *this };

private:
    // One tick of the 33 ms housekeeping, in this order: tempo label, the knobs' MIDI marks, undo
    // and redo enablement, the MIDI-learn map file, the update check, the update dot.
    void timerCallback() override;

    // Configures one footer slider with its label and binds it to the parameter paramId.
    void setupHSlider(juce::Slider& slider, juce::Label& label, const juce::String& labelText,
                      const juce::String& paramId, std::unique_ptr<SliderAttachment>& attachment);

    void setupHeaderControls();
    void setupBody();

    // Gives the four section controls their style, label, state and action, and shows them.
    void setupSectionControls();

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
