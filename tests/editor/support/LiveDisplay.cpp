#include "editor/support/LiveDisplay.h"

#include <functional>

#include "support/MessageLoop.h"

namespace mwtest
{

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
    // xdotool's --sync waits for a motion event, which never comes when the pointer is there already.
    auto moved = true;
    if (juce::Desktop::getMousePosition() != screenPosition)
    {
        const auto target = juce::Desktop::getInstance().getDisplays().logicalToPhysical(screenPosition);
        moved = xdotool({ "mousemove", "--sync", juce::String(target.x), juce::String(target.y) });
    }
    // JUCE's pop-up menus follow the pointer on a timer.
    testsupport::pumpMessagesFor(120);
    return moved;
}

bool clickAt(juce::Point<int> screenPosition, int button, const juce::StringArray& heldKeys)
{
    if (!movePointerTo(screenPosition))
        return false;

    for (const auto& key : heldKeys)
        if (!xdotool({ "keydown", key }))
            return false;
    testsupport::pumpMessagesFor(30);

    const auto clicked = xdotool({ "click", juce::String(button) });

    for (const auto& key : heldKeys)
        xdotool({ "keyup", key });
    testsupport::pumpMessagesFor(30);
    return clicked;
}

bool moveUntil(juce::Point<int> screenPosition, const std::function<bool()>& done, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            movePointerTo(screenPosition + juce::Point<int>(1, 1));
        if (movePointerTo(screenPosition) && testsupport::pumpMessagesUntil(done, 2000))
            return true;
    }
    return false;
}

bool clickUntil(juce::Point<int> screenPosition, const std::function<bool()>& done, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
        if (clickAt(screenPosition, 1) && testsupport::pumpMessagesUntil(done, 2500))
            return true;
    return false;
}

TestWindow::TestWindow(juce::Component& window, juce::Point<int> topLeft) : content(window)
{
    const auto title =
        "mottleweft-test-" + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    content.setName(title);
    content.setTopLeftPosition(topLeft);
    content.addToDesktop(0);
    content.setVisible(true);
    content.toFront(true);

    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return;

    ready = testsupport::pumpMessagesUntil(
                [&] {
                    return xdotool({ "search", "--onlyvisible", "--name", title });
                },
                5000)
            && content.getPeer() != nullptr;
    // Let the window manager's placement and the first paint arrive.
    testsupport::pumpMessagesFor(150);
}

TestWindow::~TestWindow()
{
    closeMenus();
    content.removeFromDesktop();
    testsupport::pumpMessagesFor(20);
}

juce::Component* findOpenMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && window->isShowing())
            if (auto* handler = window->getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::popupMenu)
                    return window;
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

void closeMenus()
{
    if (findOpenMenu() == nullptr)
        return;
    juce::PopupMenu::dismissAllActiveMenus();
    testsupport::pumpMessagesUntil([] { return findOpenMenu() == nullptr; }, 1000);
}

} // namespace mwtest
