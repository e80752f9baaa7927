/*
 * Forwards clicks to onClick, testing it first because calling an empty std::function throws.
 */
#include "editor/MwVersionTag.h"

void MwVersionTag::mouseUp(const juce::MouseEvent& e)
{
    if (onClick && getLocalBounds().contains(e.getPosition()) && !e.mouseWasDraggedSinceMouseDown())
        onClick();
}
