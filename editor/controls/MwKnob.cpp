/*
 * Decides for each wheel event whether the knob or the page around it handles it. The nearest
 * ancestor that is an MwScrollHost is looked up every time, so a knob without such an ancestor
 * keeps the ordinary slider behaviour.
 */
#include "editor/controls/MwKnob.h"

#include "editor/controls/MwScrollHost.h"

namespace
{

MwScrollHost* findScrollHost(juce::Component& component)
{
    for (auto* ancestor = component.getParentComponent(); ancestor != nullptr;
         ancestor = ancestor->getParentComponent())
        if (auto* host = dynamic_cast<MwScrollHost*>(ancestor))
            return host;
    return nullptr;
}

} // namespace

void MwKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* host = findScrollHost(*this);
    if (host == nullptr || !host->isBodyScrollable())
    {
        juce::Slider::mouseWheelMove(e, wheel);
        return;
    }

    const auto dial = getLookAndFeel().getSliderLayout(*this).sliderBounds.toFloat();
    // For a dial area of 100 by 80 pixels the wheel turns the knob up to 27.2 pixels from the
    // centre.
    const auto threshold = 0.34f * juce::jmin(dial.getWidth(), dial.getHeight());
    const auto distance = e.position.getDistanceFrom(dial.getCentre());

    if (distance > threshold || host->isPageWheelLatched())
    {
        host->pageWheel(e.getEventRelativeTo(host->scrollHostComponent()), wheel);
        return;
    }

    juce::Slider::mouseWheelMove(e, wheel);
}
