/*
 * Builds a knob's right-click menu from the state of the MIDI-learn manager and carries the chosen
 * item back to it. mouseDown() asks the manager whether this parameter is being learned and which
 * controller it has, createMenu() turns the two answers into items, and applyMenuResult() runs
 * later, once the menu closes.
 */
#include "editor/controls/KnobRightClickListener.h"

namespace
{

void applyMenuResult(int result, MidiLearnManager& manager, const juce::String& paramId)
{
    switch (result)
    {
        case KnobRightClickListener::assignItem: manager.setLearnTarget(paramId); break;
        case KnobRightClickListener::clearItem: manager.clearMapping(paramId); break;
        case KnobRightClickListener::clearAllItem: manager.clearAllMappings(); break;
        case KnobRightClickListener::cancelItem: manager.cancelLearn(); break;
        // Dismissing the menu gives 0 and lands here, changing nothing.
        default: break;
    }
}

} // namespace

KnobRightClickListener::KnobRightClickListener(const juce::String& id, MidiLearnManager& learnManager)
    : paramId(id), manager(&learnManager)
{
}

juce::PopupMenu KnobRightClickListener::createMenu(int cc, bool learning)
{
    juce::PopupMenu menu;
    // Learning hides the assignment items, even for a knob that already has a controller: waiting
    // can only be cancelled.
    if (learning)
    {
        menu.addItem(infoItem, "Waiting for CC input...", false);
        menu.addSeparator();
        menu.addItem(cancelItem, "Cancel");
        return menu;
    }

    // Controller 0 is a valid number, so the test is against negative values.
    if (cc >= 0)
        menu.addItem(infoItem, "CC " + juce::String(cc) + " assigned", false);
    menu.addItem(assignItem, "Assign MIDI CC");
    if (cc >= 0)
        menu.addItem(clearItem, "Clear CC Assignment");
    menu.addSeparator();
    menu.addItem(clearAllItem, "Clear All MIDI Assignments");
    return menu;
}

void KnobRightClickListener::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        return;

    const auto learning = manager->getLearnTarget() == paramId;
    auto menu = createMenu(manager->getCCForParam(paramId), learning);
    // A menu draws in JUCE's default look unless it is given one: the knob's is the editor's.
    menu.setLookAndFeel(&e.eventComponent->getLookAndFeel());

    // The result may come after the knob and this listener are gone: then it does nothing.
    menu.showMenuAsync(juce::PopupMenu::Options(),
                       [knob = juce::Component::SafePointer<juce::Component>(e.eventComponent),
                        target = paramId, learnManager = manager](int result)
                       {
                           // The parameter id was copied into the callback, so applying the choice
                           // needs nothing from the listener itself.
                           if (knob != nullptr)
                               applyMenuResult(result, *learnManager, target);
                       });
}
