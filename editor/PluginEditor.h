#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "editor/MottleweftEditorContent.h"
#include "editor/MwBar.h"
#include "processor/PluginProcessor.h"

// The window's size limits; the window sets them on every re-scaling.
class MwWindowConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    ~MwWindowConstrainer() override;
};

// The plug-in's editor window: the top bar, the scrolled content and the bottom bar, all laid out
// in a design 900 units wide and scaled uniformly to the window's width (450 to 1800 pixels). The
// height follows from the width and the open sections, capped to the display. The scale is kept in
// the processor's tree and the settings file, so the next window opens at the same size. It draws
// through OpenGL where the display offers it in hardware, else in software. The End key without modifiers
// requests a panic. Message thread only.
class MottleweftAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    // Builds the bars and the content, moves the header and footer controls into the bars and
    // opens at the stored scale.
    explicit MottleweftAudioProcessorEditor(MottleweftAudioProcessor& processor);
    ~MottleweftAudioProcessorEditor() override;

    // Derives the height, the scale and the layout from the current width and the open sections,
    // and stores the scale as uiScale. A window 0 pixels wide keeps its previous layout.
    void applyScale();

    void resized() override;

    // End without Shift, Ctrl, Alt or Cmd sets the processor's panic request and is consumed; any
    // other key goes on to the host.
    bool keyPressed(const juce::KeyPress& key) override;

private:
    // The tests' view of the window's parts.
    friend struct EditorTestAccess;

    // Once, shortly after opening: one pixel wider and back, so that hosts that place the window
    // late lay it out once more.
    void timerCallback() override;

    MottleweftAudioProcessor& processor;
    MottleweftEditorContent content;
    MwBar topBar;
    MwBar bottomBar;
    juce::OpenGLContext openGLContext;
    MwWindowConstrainer windowConstrainer;
    juce::ResizableCornerComponent resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MottleweftAudioProcessorEditor)
};
