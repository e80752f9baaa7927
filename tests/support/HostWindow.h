#pragma once

// What a host shows a plug-in's editor in: a window that takes the editor's size whenever the
// editor changes it. As hosts do, tests delete the editor before the window. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{

class HostWindow : public juce::Component, private juce::ComponentListener
{
public:
    // Shows `editor` in this window, which takes its size; the editor stays the caller's.
    void hold(juce::Component& editor)
    {
        addAndMakeVisible(editor);
        editor.addComponentListener(this);
        setSize(editor.getWidth(), editor.getHeight());
    }

private:
    void componentMovedOrResized(juce::Component& editor, bool, bool wasResized) override
    {
        if (wasResized)
            setSize(editor.getWidth(), editor.getHeight());
    }

    void componentBeingDeleted(juce::Component& editor) override
    {
        editor.removeComponentListener(this);
    }
};

} // namespace testsupport
