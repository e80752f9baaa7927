// The content's 33 ms housekeeping: what the editor shows but is not told about (the host tempo, the
// knobs' MIDI-learn marks, undo and redo availability), the analyser's pause while the body scrolls,
// the MIDI-learn map file, and the update check with the top bar's dot.

#include "editor/MottleweftEditorContent.h"

#include "editor/MwBar.h"

void MottleweftEditorContent::timerCallback()
{
    // Written by the audio thread; read for display only.
    const auto tempo = processor.bpm.load(std::memory_order_relaxed);
    bpmLabel.setText(juce::String(tempo, 1) + " BPM", juce::dontSendNotification);

    for (auto& strip : strips)
        strip->repaintKnobs();

    undoButton.setEnabled(processor.undoManager.canUndo());
    redoButton.setEnabled(processor.undoManager.canRedo());

    holdSpectrumWhileScrolling();

    processor.midiLearn.saveMidiMapIfDirty();

    if (const auto prompt = updateChecker->timerTick())
        showUpdatePrompt(*prompt);

    const auto knownNewer = updateChecker->updateKnownNewer();
    if (knownNewer != knownNewerShown)
    {
        knownNewerShown = knownNewer;
        if (topBar != nullptr)
            topBar->repaint();
    }
}
