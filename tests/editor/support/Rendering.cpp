/*
 * Draws components into memory and measures the resulting pixels. renderComponent makes the
 * picture, which saveTestImage can write out and nearestDistance and countPixelsUnlike can judge.
 * Both of these measure through colourDistance, so a tolerance means the same in each. Nothing is
 * kept between calls.
 */
#include "editor/support/Rendering.h"

#include <cmath>
#include <cstdlib>

namespace mwtest
{

juce::Image renderComponent(juce::Component& component, juce::Colour background)
{
    // A component without a size yet still gets a valid image of 1 x 1.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()),
                      juce::jmax(1, component.getHeight()), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(background);
    // The `true` ignores the component's own alpha level, so a faded component is drawn at full
    // strength.
    component.paintEntireComponent(g, true);
    return image;
}

void saveTestImage(const juce::Image& image, const juce::String& name)
{
    const juce::File folder(MOTTLEWEFT_TEST_IMAGES);
    if (!folder.createDirectory())
        return;

    // Small pictures are magnified with square pixels, so that single pixels can be seen.
    const auto scale = juce::jmax(1, 320 / juce::jmax(1, image.getWidth()));
    // An image 100 wide is scaled by 3 to 300; one wider than 320 keeps its size.
    const auto picture = image.rescaled(image.getWidth() * scale, image.getHeight() * scale,
                                        juce::Graphics::lowResamplingQuality);

    const auto file = folder.getChildFile(name + ".png");
    // A FileOutputStream starts at the end of an existing file, so an old picture would stay in
    // front of the new one.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream(picture, stream);
}

int colourDistance(juce::Colour a, juce::Colour b)
{
    // Alpha counts too: transparent black and opaque black are 255 apart.
    return juce::jmax(std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                      std::abs(a.getBlue() - b.getBlue()), std::abs(a.getAlpha() - b.getAlpha()));
}

juce::Colour over(juce::Colour top, juce::Colour bottom)
{
    return bottom.overlaidWith(top);
}

int nearestDistance(const juce::Image& image, juce::Point<float> centre, float radius, juce::Colour expected)
{
    // One more than the largest distance; it is returned when no pixel of the image lies within
    // the radius.
    int best = 256;
    // Rounded up so that the square covers the circle: a radius of 1.5 searches 2 pixels each way,
    // and the distance test drops the corners.
    const auto reach = (int) std::ceil(radius);
    const auto cx = juce::roundToInt(centre.x);
    const auto cy = juce::roundToInt(centre.y);
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
            if (image.getBounds().contains(x, y)
                && centre.getDistanceFrom({ (float) x, (float) y }) <= radius)
                best = juce::jmin(best, colourDistance(image.getPixelAt(x, y), expected));
    return best;
}

int countPixelsUnlike(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background,
                      int tolerance)
{
    int count = 0;
    // Parts of the area outside the image count as nothing.
    const auto clipped = area.getIntersection(image.getBounds());
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (colourDistance(image.getPixelAt(x, y), background) > tolerance)
                ++count;
    return count;
}

} // namespace mwtest
