#include "editor/support/LiveDisplay.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/MessageLoop.h"

namespace mwtest
{

namespace
{

// Hears, while it lives, the presses and releases that JUCE hands to components anywhere on the
// desktop. A desktop-wide listener also hears a press that a modal dialog or menu blocks; the
// release of such a press reaches no one.
class PointerDelivery : private juce::MouseListener
{
public:
    PointerDelivery() { juce::Desktop::getInstance().addGlobalMouseListener(this); }
    ~PointerDelivery() override { juce::Desktop::getInstance().removeGlobalMouseListener(this); }

    bool pressArrived() const { return presses > 0; }
    bool releaseArrived() const { return releases > 0; }
    bool clickArrived() const { return presses > 0 && (releases > 0 || pressWasBlocked); }

private:
    void mouseDown(const juce::MouseEvent& event) override
    {
        ++presses;
        pressWasBlocked = event.eventComponent != nullptr
                          && event.eventComponent->isCurrentlyBlockedByAnotherModalComponent();
    }

    void mouseUp(const juce::MouseEvent&) override { ++releases; }

    int presses = 0;
    int releases = 0;
    bool pressWasBlocked = false;
};

bool waitFor(const std::function<bool()>& arrived)
{
    return testsupport::pumpMessagesUntil(arrived, effectWaitMs);
}

// Every test window's title starts so.
const juce::String titlePrefix = "mottleweft-test-";

// The open menu, and when it was first seen open: JUCE's menus ignore a release that comes less
// than 250 ms after they opened, which was no later than that.
struct SeenMenu
{
    juce::Component::SafePointer<juce::Component> menu;
    juce::uint32 sinceMs = 0;
};

SeenMenu& seenMenu()
{
    static SeenMenu seen;
    return seen;
}

bool menuTakesChoices()
{
    return findOpenMenu() != nullptr && juce::Time::getMillisecondCounter() > seenMenu().sinceMs + 250;
}

} // namespace

bool waitForJuceToHandle(const std::function<bool()>& handled)
{
    return waitFor(
        [&]
        {
            if (handled())
                return true;
            xdotool({ "search", "--onlyvisible", "--name", "^" + titlePrefix, "set_window", "--role", "mottleweft-test" });
            return handled();
        });
}

bool xdotool(const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray(arguments);

    juce::ChildProcess process;
    if (!process.start(command, 0))
        return false;

    // Keep delivering events while the tool runs, so that a --sync wait can see JUCE react; a
    // wait that never ends counts as a failure.
    if (!testsupport::pumpMessagesUntil([&] { return !process.isRunning(); }, 5000))
    {
        process.kill();
        return false;
    }
    return process.getExitCode() == 0;
}

bool movePointerTo(juce::Point<int> screenPosition)
{
    const auto moveTo = [](juce::Point<int> position)
    {
        const auto target = juce::Desktop::getInstance().getDisplays().logicalToPhysical(position);
        return xdotool({ "mousemove", "--sync", juce::String(target.x), juce::String(target.y) });
    };
    // xdotool's --sync waits for the pointer to move, which it never does when it is there already.
    if (juce::Desktop::getMousePosition() == screenPosition && !moveTo(screenPosition.translated(1, 0)))
        return false;
    return moveTo(screenPosition);
}

bool clickAt(juce::Point<int> screenPosition, int button, const juce::StringArray& heldKeys)
{
    if (!movePointerTo(screenPosition))
        return false;

    auto keysDown = true;
    for (const auto& key : heldKeys)
        keysDown = keysDown && xdotool({ "keydown", key });

    PointerDelivery delivery;
    const auto arrived = keysDown && xdotool({ "click", juce::String(button) })
                         && waitForJuceToHandle([&] { return delivery.clickArrived(); });

    for (const auto& key : heldKeys)
        xdotool({ "keyup", key });
    return arrived;
}

bool clickOpensMenu(juce::Point<int> screenPosition, int button, const juce::StringArray& heldKeys)
{
    if (!clickAt(screenPosition, button, heldKeys))
    {
        ADD_FAILURE() << "the click at " << screenPosition.toString() << " did not arrive";
        return false;
    }
    testsupport::pumpPostedMessages();
    return findOpenMenu() != nullptr;
}

bool clickUntilMenuOpens(juce::Point<int> screenPosition, int button, const std::function<bool()>& clickIsOver,
                         int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (clickOpensMenu(screenPosition, button))
            return true;
        if (!clickIsOver())
            return waitFor([] { return findOpenMenu() != nullptr; });
    }
    return false;
}

bool dragAlong(juce::Point<int> from, const std::vector<juce::Point<int>>& path,
               const std::function<void()>& whilePressed)
{
    if (path.empty() || !movePointerTo(from))
        return false;

    PointerDelivery delivery;
    auto moved = xdotool({ "mousedown", "1" }) && waitForJuceToHandle([&] { return delivery.pressArrived(); });
    if (moved && whilePressed)
        whilePressed();
    for (const auto& point : path)
        moved = moved && movePointerTo(point);
    // Released whatever happened, so that no button stays down for the tests that follow.
    const auto released = xdotool({ "mouseup", "1" });
    return moved && released && waitForJuceToHandle([&] { return delivery.releaseArrived(); });
}

TestWindow::TestWindow(juce::Component& window, juce::Point<int> topLeft) : content(window)
{
    const auto title = titlePrefix + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    content.setName(title);
    content.setTopLeftPosition(topLeft);
    content.addToDesktop(0);
    content.setVisible(true);
    content.toFront(true);

    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return;

    auto* peer = content.getPeer();
    if (peer == nullptr || !waitFor([&] { return xdotool({ "search", "--onlyvisible", "--name", title }); }))
    {
        ADD_FAILURE() << "the window was not mapped";
        return;
    }

    // The window manager gives a new window the keyboard, and JUCE's pop-up menus close at once
    // while JUCE has not heard that one of its windows has it.
    ready = waitForJuceToHandle([&] { return peer->isFocused() && juce::Process::isForegroundProcess(); });
    if (!ready)
        ADD_FAILURE() << "the window did not get the keyboard, or JUCE did not hear that it did";
}

TestWindow::~TestWindow()
{
    closeMenus();
    content.removeFromDesktop();
    testsupport::pumpPostedMessages();
}

juce::Component* findOpenMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing())
            if (auto* handler = window->getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::popupMenu)
                {
                    auto& seen = seenMenu();
                    if (seen.menu.getComponent() != window)
                        seen = { window, juce::Time::getMillisecondCounter() };
                    return window;
                }
    return nullptr;
}

namespace
{

// Calls `visit` with every item of the open menu that is not a separator, in order. JUCE's menu
// items tell their text through their accessibility handlers; the ones that can be chosen have
// the menu-item role, disabled ones are ignored by assistive tools, and separators have no text.
void forEachOpenMenuItem(const std::function<void(juce::Component&, const ShownMenuItem&)>& visit)
{
    if (auto* menu = findOpenMenu())
        for (auto* child : menu->getChildren())
            if (auto* handler = child->getAccessibilityHandler();
                handler != nullptr && handler->getTitle().isNotEmpty())
                visit(*child,
                      { handler->getTitle(), handler->getRole() == juce::AccessibilityRole::menuItem });
}

} // namespace

std::vector<ShownMenuItem> openMenuItems()
{
    std::vector<ShownMenuItem> items;
    forEachOpenMenuItem([&](juce::Component&, const ShownMenuItem& item) { items.push_back(item); });
    return items;
}

juce::Component* findOpenMenuItem(const juce::String& text)
{
    juce::Component* found = nullptr;
    forEachOpenMenuItem(
        [&](juce::Component& component, const ShownMenuItem& item)
        {
            if (found == nullptr && item.text == text)
                found = &component;
        });
    return found;
}

bool chooseMenuItem(const juce::String& text)
{
    auto* item = findOpenMenuItem(text);
    if (item == nullptr)
        return false;

    // The menu highlights the item under the pointer and gives that item's accessibility handler
    // the focus; a release then chooses the highlighted item.
    const juce::Component::SafePointer<juce::Component> menu(findOpenMenu());
    const juce::Component::SafePointer<juce::Component> shown(item);
    const auto centre = item->getScreenBounds().getCentre();
    const auto closed = [&] { return menu == nullptr || !menu->isShowing(); };
    const auto highlighted = [&]
    { return shown != nullptr && shown->getAccessibilityHandler()->hasFocus(false); };
    if (!movePointerTo(centre) || !waitFor([&] { return closed() || (highlighted() && menuTakesChoices()); })
        || closed())
        return false;

    return clickAt(centre, 1) && waitFor(closed) && testsupport::pumpPostedMessages();
}

KeysHandedTo::KeysHandedTo(juce::Component& target) : component(&target)
{
    target.addKeyListener(this);
}

KeysHandedTo::~KeysHandedTo()
{
    if (component != nullptr)
        component->removeKeyListener(this);
}

bool KeysHandedTo::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    keys.push_back(key);
    return false;
}

void closeMenus()
{
    if (findOpenMenu() == nullptr)
        return;
    juce::PopupMenu::dismissAllActiveMenus();
    waitFor([] { return findOpenMenu() == nullptr; });
    testsupport::pumpPostedMessages();
}

} // namespace mwtest
