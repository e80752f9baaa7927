// The undo, redo and panic buttons, drawn over the look-and-feel's button background.

#include <cmath>

#include <gtest/gtest.h>

#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/MwArrowButton.h"
#include "editor/controls/MwPanicButton.h"
#include "editor/controls/Palette.h"
#include "editor/support/Rendering.h"

namespace
{

// Paints the undo, redo and panic buttons straight into 40 by 40 images and compares single pixels
// with the palette colours and with geometry worked out by hand. SetUp gives the three buttons one
// look-and-feel and a size, paint() calls paintButton with the hover and press flags as arguments,
// and the tests read the returned image. The expected positions repeat the arrow's proportions, a
// radius of 0.28 times the side, so a change to the drawing has to be carried over here.
class SymbolButtons : public ::testing::Test
{
protected:
    // Declared before the buttons, so it is destroyed after them.
    MottleweftLookAndFeel lookAndFeel;
    MwArrowButton undo { false };
    MwArrowButton redo { true };
    MwPanicButton panic;

    void SetUp() override
    {
        for (auto* button : { (juce::Button*) &undo, (juce::Button*) &redo, (juce::Button*) &panic })
        {
            button->setLookAndFeel(&lookAndFeel);
            button->setSize(40, 40);
        }
        // Pure red marks the symbol's own pixels, which the panic test then picks out by colour.
        panic.setColour(juce::TextButton::textColourOffId, juce::Colour(0xffff0000));
    }

    void TearDown() override
    {
        for (auto* button : { (juce::Button*) &undo, (juce::Button*) &redo, (juce::Button*) &panic })
            button->setLookAndFeel(nullptr);
    }

    // A template because juce::Button keeps paintButton protected; the call has to go through the
    // concrete button type.
    template <typename SymbolButton>
    static juce::Image paint(SymbolButton& button, bool highlighted, bool down)
    {
        // The image starts out cleared, and the software type keeps its pixels in ordinary memory
        // for getPixelAt.
        juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        button.paintButton(g, highlighted, down);
        return image;
    }
};

// Where the undo arrow's head points to, for a square button of side `size`.
juce::Point<float> undoHeadTip(float size)
{
    // Angles run clockwise from twelve o'clock, and the arc ends at -130 degrees. For size 40 the
    // radius is 11.2 and the arc ends near (11.4, 27.2); the head then follows the anticlockwise
    // tangent for 4.76, which puts the tip near (14.5, 30.9).
    const auto radius = 0.28f * size;
    const auto end = -2.268928f;
    const juce::Point<float> onArc(0.5f * size + radius * std::sin(end),
                                   0.5f * size - radius * std::cos(end));
    return onArc + juce::Point<float>(-std::cos(end), -std::sin(end)) * (0.425f * radius);
}

} // namespace

TEST_F(SymbolButtons, UndoAndRedoAreMirrorImages)
{
    const auto undoImage = paint(undo, false, false);
    const auto redoImage = paint(redo, false, false);
    mwtest::saveTestImage(undoImage, "button-undo");
    mwtest::saveTestImage(redoImage, "button-redo");

    int different = 0;
    // Pixel column x mirrors to 39 - x, whereas a point coordinate mirrors to 40 - x further down.
    // Up to 8 of the 1600 pixels may differ, which leaves room for edge smoothing.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (mwtest::colourDistance(undoImage.getPixelAt(x, y), redoImage.getPixelAt(39 - x, y)) > 48)
                ++different;
    EXPECT_LE(different, 8);

    // The undo head sits at the lower left, pointing down and towards the middle; redo mirrors it.
    const auto tip = undoHeadTip(40.0f);
    EXPECT_LT(tip.x, 20.0f);
    EXPECT_GT(tip.y, 20.0f);
    const auto mirrored = juce::Point<float>(40.0f - tip.x, tip.y);
    const auto symbol = textColour;
    // Steps back from the tip, where the head is too thin to cover a pixel, to about (13.5, 29.4)
    // inside it.
    const auto nearHead = juce::Point<float>(tip.x - 1.0f, tip.y - 1.5f);
    EXPECT_LE(mwtest::nearestDistance(undoImage, nearHead, 1.0f, symbol), 24);
    EXPECT_LE(mwtest::nearestDistance(redoImage, { 40.0f - nearHead.x, nearHead.y }, 1.0f, symbol), 24);
    // Each image must show bare background where the other has its head, so two identical arrows
    // could not pass.
    EXPECT_LE(mwtest::nearestDistance(undoImage, mirrored, 1.0f, bgPanel), 2);
    EXPECT_LE(mwtest::nearestDistance(redoImage, tip, 1.0f, bgPanel), 2);

    // The bottom of the circle stays open.
    EXPECT_LE(mwtest::colourDistance(undoImage.getPixelAt(20, 31), bgPanel), 2);
}

TEST_F(SymbolButtons, DisabledArrowIsFainterOverTheSameBackground)
{
    const auto enabled = paint(undo, false, false);
    undo.setEnabled(false);
    const auto disabled = paint(undo, false, false);
    mwtest::saveTestImage(disabled, "button-undo-disabled");

    // The top of the arc (radius 11.2 around the centre) fully covers pixel row 8.
    EXPECT_LE(mwtest::colourDistance(enabled.getPixelAt(20, 8), textColour), 3);
    // The expected colour is the symbol at 40 percent opacity blended over the panel, so only the
    // symbol may fade.
    EXPECT_LE(
        mwtest::colourDistance(disabled.getPixelAt(20, 8), mwtest::over(textColour.withAlpha(0.4f), bgPanel)),
        3);
    EXPECT_EQ(disabled.getPixelAt(20, 20), enabled.getPixelAt(20, 20));
}

TEST_F(SymbolButtons, HoverAndPressChangeOnlyTheBackground)
{
    const auto hovered = paint(redo, true, false);
    const auto pressed = paint(redo, false, true);
    // The centre pixel lies inside the ring, clear of the arrow, and so shows the background
    // alone.
    EXPECT_LE(mwtest::colourDistance(hovered.getPixelAt(20, 20), bgPanel.brighter(0.15f)), 1);
    EXPECT_LE(mwtest::colourDistance(pressed.getPixelAt(20, 20), bgPanel.darker(0.15f)), 1);
    EXPECT_LE(mwtest::colourDistance(hovered.getPixelAt(20, 8), textColour), 3);
    EXPECT_LE(mwtest::colourDistance(pressed.getPixelAt(20, 8), textColour), 3);
}

TEST_F(SymbolButtons, ArrowStaysCircularInAWideButton)
{
    undo.setSize(60, 30);
    const auto image = paint(undo, false, false);
    mwtest::saveTestImage(image, "button-undo-wide");

    // Radius 0.28 * 30 = 8.4 around (30, 15): the top and both sides of the circle.
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(30, 6), textColour), 3);
    EXPECT_LE(mwtest::nearestDistance(image, { 21.6f, 15.0f }, 1.0f, textColour), 24);
    EXPECT_LE(mwtest::nearestDistance(image, { 38.4f, 15.0f }, 1.0f, textColour), 24);
    // Both areas lie outside the circle. A radius taken from the width, 0.28 * 60 = 16.8, would
    // reach x = 13.2 and 46.8 and leave marks in them.
    EXPECT_EQ(mwtest::countPixelsUnlike(image, { 4, 4, 12, 22 }, bgPanel, 8), 0);
    EXPECT_EQ(mwtest::countPixelsUnlike(image, { 44, 4, 12, 22 }, bgPanel, 8), 0);
}

TEST_F(SymbolButtons, PanicDrawsACentredExclamationMark)
{
    const auto image = paint(panic, false, false);
    mwtest::saveTestImage(image, "button-panic");

    const juce::Colour red(0xffff0000);
    int redPixels = 0;
    juce::Rectangle<int> redArea;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (mwtest::colourDistance(image.getPixelAt(x, y), red) < 64)
            {
                ++redPixels;
                // The first red pixel starts the area and later ones widen it, which gives the
                // symbol's bounding box.
                redArea =
                    redArea.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : redArea.getUnion({ x, y, 1, 1 });
            }

    EXPECT_GT(redPixels, 15);
    EXPECT_NEAR(redArea.getCentreX(), 20, 2);
    EXPECT_NEAR(redArea.getCentreY(), 20, 3);
    // At most 6 wide and at least 9 high: the mark has to be upright and narrow, not merely red
    // and centred.
    EXPECT_LE(redArea.getWidth(), 6);
    EXPECT_GE(redArea.getHeight(), 9);
}
