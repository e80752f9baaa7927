#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The menu of the eight standard tempo divisions that a right click on a division field opens, and
// how a choice is applied. The table's order is also that of the legacy division indices that older
// states are migrated from. Message thread only.
class SyncDivMenu
{
public:
    struct Preset
    {
        const char* label;
        int numerator;
        int denominator;
    };

    // Menu item i + 1 shows kPresets[i]; a dismissed menu gives 0.
    static constexpr Preset kPresets[] {
        { "1/1", 1, 1 }, { "1/2", 1, 2 },   { "1/4", 1, 4 },   { "1/4T", 1, 6 },
        { "1/8", 1, 8 }, { "1/8T", 1, 12 }, { "1/16", 1, 16 }, { "1/16T", 1, 24 },
    };

    // The menu for a pair showing `numerator` / `denominator`: the entry of that division ticked,
    // none when the numerator is not 1 or the denominator is not in the table.
    static juce::PopupMenu create(int numerator, int denominator);

    // Applies menu result `result` to the pair: results outside 1..8 do nothing; otherwise a new
    // undo transaction "Sync division" opens and both fields are set with synchronous
    // notifications, so that their attachments write both parameters into that one transaction.
    static void apply(int result, juce::Slider& num, juce::Slider& den, juce::UndoManager& undoManager);
};
