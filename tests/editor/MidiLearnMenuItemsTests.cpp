// The items of a knob's MIDI-learn menu in each state.

#include <vector>

#include <gtest/gtest.h>

#include "editor/controls/KnobRightClickListener.h"

namespace
{

// The fields of a menu item that the tests compare. GoogleTest finds the equality operator and
// PrintTo by argument-dependent lookup, so both stay in the type's namespace.
struct Item
{
    int id; // 0 for a separator
    std::string text;
    bool enabled;

    bool operator==(const Item& other) const
    {
        return id == other.id && text == other.text && enabled == other.enabled;
    }
};

void PrintTo(const Item& item, std::ostream* out)
{
    *out << "{" << item.id << ", \"" << item.text << "\", " << (item.enabled ? "enabled" : "disabled") << "}";
}

// Lists the menu's items in order. A tick or submenu is reported as a failure without ending the
// walk, and a separator is reduced to fixed values so that it equals `separator` below.
std::vector<Item> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    // The iterator starts before the first item, so next() has to succeed before getItem() is
    // called.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_FALSE(item.isTicked);
        EXPECT_EQ(item.subMenu, nullptr);
        if (item.isSeparator)
            items.push_back({ 0, "", false });
        else
            items.push_back({ item.itemID, item.text.toStdString(), item.isEnabled });
    }
    return items;
}

const Item separator { 0, "", false };

} // namespace

TEST(MidiLearnMenuItems, UnboundKnob)
{
    const std::vector<Item> expected { { 2, "Assign MIDI CC", true },
                                       separator,
                                       { 4, "Clear All MIDI Assignments", true } };
    EXPECT_EQ(itemsOf(KnobRightClickListener::createMenu(-1, false)), expected);
}

TEST(MidiLearnMenuItems, BoundKnobNamesItsController)
{
    // 0 is a real controller number, so the menu may treat only a negative number as unbound; 127
    // is the highest that MIDI has.
    for (int cc : { 0, 7, 127 })
    {
        SCOPED_TRACE(cc);
        const std::vector<Item> expected { { 1, "CC " + std::to_string(cc) + " assigned", false },
                                           { 2, "Assign MIDI CC", true },
                                           { 3, "Clear CC Assignment", true },
                                           separator,
                                           { 4, "Clear All MIDI Assignments", true } };
        EXPECT_EQ(itemsOf(KnobRightClickListener::createMenu(cc, false)), expected);
    }
}

TEST(MidiLearnMenuItems, LearningKnobOffersOnlyCancel)
{
    const std::vector<Item> expected { { 1, "Waiting for CC input...", false },
                                       separator,
                                       { 5, "Cancel", true } };
    EXPECT_EQ(itemsOf(KnobRightClickListener::createMenu(-1, true)), expected);
    // Learning takes precedence over a binding: with controller 12 bound, the menu is still the
    // one for -1.
    EXPECT_EQ(itemsOf(KnobRightClickListener::createMenu(12, true)), expected);
}
