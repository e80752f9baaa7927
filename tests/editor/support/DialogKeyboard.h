#pragma once

// A dialog on the display: its buttons and which of them has the keyboard. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/support/LiveDisplay.h"
#include "support/MessageLoop.h"

namespace mwtest
{

// The dialog's button with text, null when it has none.
inline juce::TextButton* dialogButton(const juce::Component& dialog, const juce::String& text)
{
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// Waits until the window manager has given `dialog` the keyboard; keys pressed sooner go elsewhere.
inline bool waitForKeyboard(juce::Component& dialog)
{
    return testsupport::pumpMessagesUntil([&] { return dialog.getPeer() != nullptr && dialog.getPeer()->isFocused(); },
                                          effectWaitMs);
}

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
