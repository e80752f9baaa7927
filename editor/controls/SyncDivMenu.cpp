/*
 * Builds the division menu and applies its result through one table, so both must keep the same
 * shift between item id and index: id 4 is kPresets[3], 1/4T, which sets 1 and 6.
 */
#include "editor/controls/SyncDivMenu.h"

#include <iterator>

namespace
{

constexpr int numPresets = (int) std::size(SyncDivMenu::kPresets);

} // namespace

juce::PopupMenu SyncDivMenu::create(int numerator, int denominator)
{
    juce::PopupMenu menu;
    for (int i = 0; i < numPresets; ++i)
    {
        const auto& preset = kPresets[i];
        // The pair is compared unreduced: 2/4 ticks nothing, although it equals 1/2.
        menu.addItem(i + 1, preset.label, true, numerator == 1 && preset.denominator == denominator);
    }
    return menu;
}

void SyncDivMenu::apply(int result, juce::Slider& num, juce::Slider& den, juce::UndoManager& undoManager)
{
    if (result < 1 || result > numPresets)
        return;

    const auto& preset = kPresets[result - 1];
    undoManager.beginNewTransaction("Sync division");
    num.setValue(preset.numerator, juce::sendNotificationSync);
    den.setValue(preset.denominator, juce::sendNotificationSync);
}
