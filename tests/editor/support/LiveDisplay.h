#pragma once

// Helpers for tests that need real windows, menus, the pointer or keyboard focus. They run on the X
// display that scripts/with-xvfb.sh provides (Xvfb with the openbox window manager); register
// such a test program with LABELS gui and tests/support/MessageLoop.cpp among its sources, and
// let JUCE's message loop run with its pumpMessagesFor and pumpMessagesUntil.
// All of them: message thread.

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace mwtest
{

// Runs xdotool with `arguments` against the display and waits for it (at most 5 s, pumping the
// message loop meanwhile); true when it succeeded.
bool xdotool(const juce::StringArray& arguments);

// Moves the pointer to `screenPosition` (JUCE's screen coordinates), lets the windows see it, then
// clicks mouse button `button` (1 left, 3 right) while holding `heldKeys` (for example "ctrl").
bool clickAt(juce::Point<int> screenPosition, int button, const juce::StringArray& heldKeys = {});

// How long a test waits for the windows to show the effect of an input or a change. Generous: the
// virtual display and its software renderer can stall for seconds on a busy machine, and a test
// that passes waits only as long as the effect takes.
constexpr int effectWaitMs = 5000;

// Clicks mouse button 1 at `screenPosition` until `done` holds, waiting up to 2.5 seconds after each
// click, at most `attempts` times; true once it holds. A click can get lost on the virtual display
// (while the window manager is busy with the pointer), so a test whose click must have an effect
// clicks again, but only after the earlier click has shown none for long enough to have been lost
// rather than slow (a second click after a slow first one would act twice).
bool clickUntil(juce::Point<int> screenPosition, const std::function<bool()>& done, int attempts = 3);

// Moves the pointer to `screenPosition` and lets the windows see it.
bool movePointerTo(juce::Point<int> screenPosition);

// Moves the pointer to `screenPosition` until `done` holds, up to `attempts` times: a move whose
// effect does not show within two seconds is made again from a pixel away. True once done.
bool moveUntil(juce::Point<int> screenPosition, const std::function<bool()>& done, int attempts = 3);

// Puts `content` on the display as a borderless top-level window at `topLeft`, and takes it off
// again when destroyed.
class TestWindow
{
public:
    TestWindow(juce::Component& content, juce::Point<int> topLeft);
    ~TestWindow();

    // True once the window manager has mapped the window and JUCE knows where it is.
    bool isReady() const { return ready; }

private:
    juce::Component& content;
    bool ready = false;
};

// The pop-up menu that is open on the display, or null.
juce::Component* findOpenMenu();

// One item of an open pop-up menu as shown.
struct ShownMenuItem
{
    juce::String text;
    bool enabled;

    bool operator==(const ShownMenuItem& other) const
    {
        return text == other.text && enabled == other.enabled;
    }
};

// The open menu's items in order (separators left out); empty when no menu is open.
std::vector<ShownMenuItem> openMenuItems();

// The item of the open menu showing `text`, or null.
juce::Component* findOpenMenuItem(const juce::String& text);

// Closes every open pop-up menu and lets the display settle.
void closeMenus();

} // namespace mwtest
