#include <cmath>

#include "editor/MottleweftEditorContent.h"
#include "editor/UiClock.h"
#include "editor/WindowScaling.h"

// The content's scrolling: the wheel with its collection and flush, the latch that lets knobs hand
// the wheel on, and the analyser's pause while the body moves.

namespace
{

// Design units per unit of a wheel event's deltaY; a wheel turned down scrolls the body up.
constexpr float wheelUnits = -300.0f;

// At most one scroll step per this many milliseconds; the flush timer applies the rest.
constexpr juce::uint32 flushGapMs = 15;
constexpr int flushDelayMs = 17;

constexpr juce::uint32 wheelLatchMs = 400;
constexpr juce::uint32 spectrumPauseMs = 200;

} // namespace

void MottleweftEditorContent::ScrollFlushTimer::timerCallback()
{
    stopTimer();
    if (callback)
        callback();
}

void MottleweftEditorContent::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (maxScroll <= 0)
    {
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }

    lastWheelMs = UiClock::now();

    const auto delta = wheel.deltaY * wheelUnits;
    if (delta == 0.0f)
        return;

    // Already at the end the wheel points to: nothing to collect, and no timer to start.
    if (pendingWheelDelta == 0.0f)
    {
        const auto target = juce::jlimit(0.0f, (float) maxScroll, (float) scrollOffset + delta);
        if (mottleweft::scaling::roundHalfAway(target) == scrollOffset)
            return;
    }

    pendingWheelDelta += delta;

    const auto elapsed = UiClock::since(lastFlushMs);
    if (elapsed > flushGapMs)
        applyPendingScroll();
    else if (!scrollFlushTimer.isTimerRunning())
        scrollFlushTimer.startTimer(flushDelayMs - (int) elapsed);
}

void MottleweftEditorContent::applyPendingScroll()
{
    scrollFlushTimer.stopTimer();
    lastFlushMs = UiClock::now();

    const auto step = mottleweft::scaling::roundHalfAway(pendingWheelDelta);
    pendingWheelDelta = 0.0f;
    if (step == 0 || maxScroll <= 0)
        return;

    const auto target = juce::jlimit(0, maxScroll, scrollOffset + step);
    if (target != scrollOffset)
        setScrollOffset(target);
}

void MottleweftEditorContent::setScrollOffset(int offset)
{
    scrollOffset = offset;
    lastScrollMs = UiClock::now();
    if (spectrum != nullptr)
        spectrum->setScrollPaused(true);
    resized();
    scrollThumb.noteActivity();
}

bool MottleweftEditorContent::isBodyScrollable() const
{
    return maxScroll > 0;
}

bool MottleweftEditorContent::isPageWheelLatched() const
{
    return lastWheelMs != 0 && UiClock::since(lastWheelMs) < wheelLatchMs;
}

void MottleweftEditorContent::pageWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    mouseWheelMove(e, wheel);
}

juce::Component* MottleweftEditorContent::scrollHostComponent()
{
    return this;
}

void MottleweftEditorContent::holdSpectrumWhileScrolling()
{
    if (spectrum != nullptr)
        spectrum->setScrollPaused(UiClock::since(lastScrollMs) < spectrumPauseMs);
}
