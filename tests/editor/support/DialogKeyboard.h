#pragma once

// Which button of a dialog on the display has the keyboard. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/support/LiveDisplay.h"
#include "support/MessageLoop.h"

namespace mwtest
{

// The text of the dialog's button that has the keyboard focus, once one has it (JUCE hands it to a
// button after the window manager has given the dialog's window the keyboard); empty when none
// takes it in time.
inline juce::String focusedButtonOf(const juce::Component& dialog)
{
    juce::String focused;
    testsupport::pumpMessagesUntil(
        [&]
        {
            for (auto* child : dialog.getChildren())
                if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->hasKeyboardFocus(false))
                    focused = button->getButtonText();
            return focused.isNotEmpty();
        },
        effectWaitMs);
    return focused;
}

} // namespace mwtest
