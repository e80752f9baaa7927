#pragma once

// The tests' view into the editor window: its content, bars, OpenGL context, size limits and
// resize corner. The window declares this struct its friend; nothing else uses it.

#include "editor/PluginEditor.h"

struct EditorTestAccess
{
    explicit EditorTestAccess(MottleweftAudioProcessorEditor& e)
        : content(e.content)
        , topBar(e.topBar)
        , bottomBar(e.bottomBar)
        , openGLContext(e.openGLContext)
        , windowConstrainer(e.windowConstrainer)
        , resizeCorner(e.resizeCorner)
    {
    }

    MottleweftEditorContent& content;
    MwBar& topBar;
    MwBar& bottomBar;
    juce::OpenGLContext& openGLContext;
    MwWindowConstrainer& windowConstrainer;
    juce::ResizableCornerComponent& resizeCorner;
};
