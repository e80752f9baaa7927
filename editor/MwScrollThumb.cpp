/*
 * Draws an overlay scroll bar and turns presses and drags on it into scroll offsets of the host,
 * which holds the scroll state; only the fade and the drag are tracked here. Layout enters through
 * syncToHost and the pointer through handlers that call noteActivity, which stamps the time and
 * starts the timer. The timer eases the opacity and stops itself once the bar is invisible.
 */
#include "editor/MwScrollThumb.h"

#include <cmath>

#include "editor/MottleweftEditorContent.h"
#include "editor/UiClock.h"
#include "editor/WindowScaling.h"

namespace
{

constexpr int fadeIntervalMs = 33;
constexpr juce::uint32 holdMs = 1000;
constexpr float shownAlpha = 0.22f;
constexpr int columnWidth = 12;
constexpr float barWidth = 4.0f;
constexpr float minBarLength = 24.0f;

} // namespace

MwScrollThumb::MwScrollThumb(MottleweftEditorContent& owner) : host(&owner) {}

MwScrollThumb::~MwScrollThumb()
{
    stopTimer();
}

int MwScrollThumb::scrollRange() const
{
    return juce::jmax(0, host->maxScroll);
}

void MwScrollThumb::syncToHost()
{
    const juce::Rectangle<int> column(host->getWidth() - columnWidth, 0, columnWidth, host->getHeight());
    if (getBounds() != column)
        setBounds(column);

    if (host->maxScroll > 0)
    {
        // The first time the body can scroll the thumb flashes, so the user learns it is there.
        if (!shownOnce)
        {
            shownOnce = true;
            noteActivity();
        }
        else if (alpha > 0.0f)
        {
            // The bar's place and length depend on the host's scroll values, so a visible bar is
            // redrawn even when its column did not change.
            repaint();
        }
        return;
    }

    // A flag left set here would hold the thumb lit when the body can scroll again.
    hover = false;
    dragging = false;
    // noteActivity starts no timer while nothing can scroll, so a bar still showing needs this
    // start to fade out.
    if (alpha > 0.0f && !isTimerRunning())
        startTimer(fadeIntervalMs);
}

void MwScrollThumb::noteActivity()
{
    lastActivityMs = UiClock::now();
    if (host->maxScroll > 0 && !isTimerRunning())
        startTimer(fadeIntervalMs);
}

juce::Rectangle<float> MwScrollThumb::thumbBounds() const
{
    const auto h = (float) getHeight();
    if (host->maxScroll <= 0 || h < 8.0f)
        return {};

    // With h 400 and maxScroll 1200 the bar is 400 / 1600 * 400 = 100 long, and offset 600 puts it
    // at y = 300 * 0.5 = 150. The next line keeps it at least 24 long, or the full height in a
    // shorter column.
    auto length = h / ((float) host->maxScroll + h) * h;
    length = juce::jmin(juce::jmax(length, juce::jmin(h, minBarLength)), h);
    const auto y = (h - length) * ((float) host->scrollOffset / (float) host->maxScroll);
    return { (float) getWidth() - 5.0f, y, barWidth, length };
}

void MwScrollThumb::scrollTo(int target)
{
    target = juce::jlimit(0, scrollRange(), target);
    if (target != host->scrollOffset)
        host->setScrollOffset(target);
}

void MwScrollThumb::mouseMove(const juce::MouseEvent&)
{
    noteActivity();
}

void MwScrollThumb::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    noteActivity();
}

void MwScrollThumb::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    noteActivity();
}

void MwScrollThumb::mouseDown(const juce::MouseEvent& e)
{
    const auto bar = thumbBounds();
    if (bar.isEmpty())
        return;

    const auto y = (float) e.y;
    if (y >= bar.getY() && y <= bar.getBottom())
    {
        dragging = true;
        // Drag distances count from the press, so they are added to the offset held at that
        // moment, not to the current one.
        dragStartScroll = host->scrollOffset;
    }
    else
    {
        const auto page = juce::jmax(1, host->getHeight());
        scrollTo(host->scrollOffset + (y < bar.getY() ? -page : page));
    }
    noteActivity();
}

void MwScrollThumb::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;

    // The bar's free travel: with h 400, a bar of 100 and maxScroll 1200, dragging 30 of the 300
    // units scrolls by 120. The check below also avoids dividing by zero when the bar fills the
    // column.
    const auto track = (float) getHeight() - thumbBounds().getHeight();
    if (track <= 1.0f)
        return;

    const auto dy = (float) e.getDistanceFromDragStartY();
    scrollTo(dragStartScroll + mottleweft::scaling::roundHalfAway((float) host->maxScroll * (dy / track)));
    noteActivity();
}

void MwScrollThumb::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    noteActivity();
}

bool MwScrollThumb::hitTest(int x, int y)
{
    return host->maxScroll > 0 && getLocalBounds().contains(x, y);
}

void MwScrollThumb::paint(juce::Graphics& g)
{
    const auto bar = thumbBounds();
    if (alpha <= 0.004f || bar.isEmpty())
        return;

    const auto alphaByte = alpha >= 1.0f ? 255 : mottleweft::scaling::roundHalfAway(alpha * 255.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) alphaByte));
    g.fillRoundedRectangle(bar, bar.getWidth() * 0.5f);
}

void MwScrollThumb::timerCallback()
{
    auto target = 0.0f;
    if (host->maxScroll >= 1 && (dragging || hover || UiClock::since(lastActivityMs) < holdMs))
        target = shownAlpha;

    // Each step covers a quarter of the remaining gap: from 0 towards 0.22 it gives 0.055, then
    // about 0.096. Such steps only approach the target, so the snap below is what lets the exact
    // comparison with 0 stop the timer.
    auto next = alpha + (target - alpha) * 0.25f;
    if (std::abs(next - target) <= 0.002f)
        next = target;

    if (next != alpha)
    {
        alpha = next;
        repaint();
    }

    if (target == 0.0f && alpha == 0.0f)
        stopTimer();
}
