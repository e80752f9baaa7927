/*
 * Reads the screen through an X connection of its own, opened and closed within each grab, and
 * copies it into a JUCE image. The colour masks that come with the X image tell channel and
 * lowestBit where each colour sits in a pixel, so no fixed layout is assumed. grabScreenUntil
 * repeats the grab until its caller's test accepts a picture or time runs out.
 */
#include "editor/support/ScreenGrab.h"

#include "support/MessageLoop.h"

// Xlib's macros (None, Bool, Status, ...) clash with JUCE's names, so its headers come last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace mwtest
{

namespace
{

// The number of zero bits below the mask's lowest set bit: 0xff0000 gives 16. The test for zero
// keeps an empty mask from looping for ever.
int lowestBit(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Stretches a channel of any width to 0 to 255: under the mask 0xf800 the maximum is 31, so 31
// becomes 255 and 16 becomes 131. An empty mask would divide by zero.
juce::uint8 channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const auto value = (pixel & mask) >> lowestBit(mask);
    const auto maximum = mask >> lowestBit(mask);
    return (juce::uint8) (value * 255 / maximum);
}

} // namespace

juce::Image grabScreen(juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};

    juce::Image result;
    const auto root = DefaultRootWindow(display);
    const auto screen = DefaultScreen(display);
    // Asking for pixels off the screen is an X error, which ends the program.
    const juce::Rectangle<int> screenArea(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    if (!screenArea.contains(area) || area.isEmpty())
    {
        XCloseDisplay(display);
        return {};
    }

    // The root window's picture takes in the windows shown on it. If the grab fails, `result`
    // stays invalid.
    if (auto* image = XGetImage(display, root, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
    {
        result = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), false,
                             juce::SoftwareImageType());
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel(image, x, y);
                result.setPixelAt(x, y, juce::Colour(channel(pixel, image->red_mask),
                                                     channel(pixel, image->green_mask),
                                                     channel(pixel, image->blue_mask)));
            }
        // XGetImage leaves the image to its caller to free.
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return result;
}

juce::Image grabScreenUntil(juce::Rectangle<int> area, const std::function<bool(const juce::Image&)>& shows,
                            int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        auto shot = grabScreen(area);
        // `shows` is never given an invalid picture. The time is checked after the grab, so even a
        // timeout of 0 grabs once; at the deadline the last picture is returned though it may be
        // rejected or invalid, so the caller has to check it.
        if ((shot.isValid() && shows(shot)) || juce::Time::getMillisecondCounterHiRes() >= end)
            return shot;
        // A grab takes a while; between grabs the windows go on drawing.
        testsupport::pumpMessagesFor(20);
    }
}

} // namespace mwtest
