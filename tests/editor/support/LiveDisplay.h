#pragma once

// Helpers for tests that need real windows, menus, the pointer or keyboard focus. They run on the X
// display that scripts/with-xvfb.sh provides (Xvfb with the openbox window manager); register
// such a test program with LABELS gui and tests/support/MessageLoop.cpp among its sources, and
// let JUCE's message loop run with its pumpMessagesUntil.
//
// Each input is made once. The helpers return once JUCE has handled the input itself (a press and
// its release reached a component), and the test then waits, up to effectWaitMs, for the input's
// effect; an input is never made again, since a slow one may still take effect and then act twice.
// All of them: message thread.

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace mwtest
{

// How long a test waits for JUCE to receive an input, and for the windows to show its effect or the
// effect of a change. Generous: the virtual display and its software renderer can stall for seconds
// on a busy machine, and a test that passes waits only as long as the effect takes.
constexpr int effectWaitMs = 5000;

// Runs xdotool with `arguments` against the display and waits for it (at most 5 s, pumping the
// message loop meanwhile); true when it succeeded.
bool xdotool(const juce::StringArray& arguments);

// Waits, up to effectWaitMs, until JUCE has handled what the display sent it, as `handled` tells;
// true once it holds. JUCE reads the display's events only when new data arrives from it, and a
// question to the display (JUCE asks some on its own timers, a pop-up menu many) may read an event
// into the queue unseen, where it stays until the display sends something else. So until `handled`
// holds, a test window's role is set from outside again and again, which makes the display send
// that window an event and JUCE handle all that is queued; the role means nothing to anyone.
bool waitForJuceToHandle(const std::function<bool()>& handled);

// Moves the pointer to `screenPosition` (JUCE's screen coordinates), always with a motion event
// there: a press goes to the component JUCE last saw under the pointer, which may have changed
// since the pointer came to rest.
bool movePointerTo(juce::Point<int> screenPosition);

// Moves the pointer to `screenPosition` and clicks mouse button `button` (1 left, 3 right) there
// while holding `heldKeys` (for example "ctrl"). True once JUCE has handed the press to a component
// and, unless a modal dialog or menu blocked the press, the release too.
bool clickAt(juce::Point<int> screenPosition, int button, const juce::StringArray& heldKeys = {});

// Clicks as clickAt does; true when a pop-up menu is open once the click and everything it set off
// have run (JUCE opens a menu while it handles the press, or from a message it posts then). A
// click that does not arrive is a test failure.
bool clickOpensMenu(juce::Point<int> screenPosition, int button, const juce::StringArray& heldKeys = {});

// Clicks as clickOpensMenu does until a menu is open, at most `attempts` times; true once one is.
// A click that left no menu open is made again only when `clickIsOver` says that it can no longer
// open one (a press can end with its menu closed again at once, as the first press on a combo box
// after its window opens sometimes does); otherwise the menu is waited for.
bool clickUntilMenuOpens(juce::Point<int> screenPosition, int button, const std::function<bool()>& clickIsOver,
                         int attempts = 3);

// Presses button 1 at `from`, moves the pointer through `path` with the button held and releases it
// at the last point; `whilePressed`, if given, runs once JUCE has handed the press to a component.
// True once JUCE has handed the release to the pressed component, by which time it has handled
// every step of the drag.
bool dragAlong(juce::Point<int> from, const std::vector<juce::Point<int>>& path,
               const std::function<void()>& whilePressed = {});

// Puts `content` on the display as a borderless top-level window at `topLeft`, and takes it off
// again when destroyed.
class TestWindow
{
public:
    TestWindow(juce::Component& content, juce::Point<int> topLeft);
    ~TestWindow();

    // True once the window manager has mapped the window and given it the keyboard, and JUCE has
    // heard so: JUCE's pop-up menus close at once while none of its windows is active.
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

// Chooses the item showing `text` from the open menu with the pointer, as a user does: moves onto
// it, waits until the menu highlights it and takes a release as a choice (JUCE's menus ignore
// releases in the first 250 ms after they open), and clicks it. True once the menu has closed and
// its result has been handed on; false when the menu closes by itself first.
bool chooseMenuItem(const juce::String& text);

// Records, while it lives, the keys that JUCE hands to `target` (or to a child of it that lets
// them pass), and lets them go on as if it were not there. A test waits with it until typed keys
// have arrived.
class KeysHandedTo : private juce::KeyListener
{
public:
    explicit KeysHandedTo(juce::Component& target);
    ~KeysHandedTo() override;

    std::vector<juce::KeyPress> keys;

private:
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override;

    juce::Component::SafePointer<juce::Component> component;
};

// Closes every open pop-up menu and lets the display settle.
void closeMenus();

} // namespace mwtest
