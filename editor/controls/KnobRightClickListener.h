#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/MidiLearnManager.h"

// Opens a knob's MIDI-learn menu on a right-button press and applies the choice to the processor's
// MIDI-learn manager. Register it with the knob alone (not its children), so a press on the knob's
// text box does not open the menu. Message thread only.
class KnobRightClickListener : public juce::MouseListener
{
public:
    // Menu item ids; a dismissed menu gives 0.
    enum MenuItem
    {
        infoItem = 1,
        assignItem = 2,
        clearItem = 3,
        clearAllItem = 4,
        cancelItem = 5
    };

    // `manager` must outlive every menu this listener opens (the processor's manager does).
    KnobRightClickListener(const juce::String& paramId, MidiLearnManager& manager);

    // A right-button press shows the menu asynchronously at the mouse position.
    void mouseDown(const juce::MouseEvent&) override;

    // The menu for a knob whose parameter is bound to controller `cc` (-1: none), or is the learn
    // target when `learning` is true.
    static juce::PopupMenu createMenu(int cc, bool learning);

private:
    juce::String paramId;
    MidiLearnManager* manager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KnobRightClickListener)
};
