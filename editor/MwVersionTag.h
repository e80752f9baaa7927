#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The invisible click target that lies over the version text of the top bar; it draws nothing.
// Message thread only.
class MwVersionTag : public juce::Component
{
public:
    MwVersionTag() = default;

    // Runs onClick when the press ends inside the tag without a drag.
    void mouseUp(const juce::MouseEvent& e) override;

    // What a click does (the content sets it to the version menu); nothing while empty.
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MwVersionTag)
};
