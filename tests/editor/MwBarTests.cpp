// The editor's top and bottom bars: both layouts in the 900 x 44 design, the title block and its
// metrics, the version text, the update dot, the logo, and the version tag's click.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "editor/MwBar.h"
#include "editor/MwVersionTag.h"
#include "editor/controls/Fonts.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/Palette.h"
#include "editor/support/Rendering.h"
#include "resources/BinaryData.h"

namespace
{

// Has to equal the text that the bar measures and draws: the width check in the title block test
// and the pixel comparison in the version text test both depend on it.
const juce::String versionText{ "v2026.12.060" };
const juce::Colour logoColour{ 0xffa6a6a6 };
const juce::Colour dotColour{ 0xffb4ff61 };

// The content's side: it owns every control and the state the bars draw.
class Bars : public ::testing::Test
{
protected:
    MottleweftLookAndFeel lookAndFeel;
    juce::Component content;
    juce::Component versionTag, presetBox, saveButton, deleteButton, bpmLabel, panicButton, helpButton,
        resetButton, undoButton, redoButton;
    juce::Component inLabel, inSlider, outLabel, outSlider, limitButton, mixLabel, mixSlider;
    // The top bar is given this flag and `logo` once, in SetUp. Tests change them afterwards and
    // render the same bar again, so the bar has to see the current values, not those from its
    // construction.
    bool knownNewerShown = false;
    std::unique_ptr<juce::Drawable> logo;

    std::unique_ptr<MwBar> top;
    std::unique_ptr<MwBar> bottom;

    void SetUp() override
    {
        // addChildComponent leaves a control invisible, so the visibility checked after adoption
        // can only come from the bars.
        for (auto* control : { &versionTag, &presetBox, &saveButton, &deleteButton, &bpmLabel, &panicButton,
                               &helpButton, &resetButton, &undoButton, &redoButton, &inLabel, &inSlider,
                               &outLabel, &outSlider, &limitButton, &mixLabel, &mixSlider })
            content.addChildComponent(*control);

        top = std::make_unique<MwBar>(lookAndFeel,
                                      MwTopBarParts{ versionTag, presetBox, saveButton, deleteButton,
                                                     bpmLabel, panicButton, helpButton, resetButton,
                                                     undoButton, redoButton, knownNewerShown, logo });
        bottom =
            std::make_unique<MwBar>(lookAndFeel, MwBottomBarParts{ inLabel, inSlider, outLabel, outSlider,
                                                                   limitButton, mixLabel, mixSlider });
        // Adoption makes each control a child of its bar, so the bounds that the tests read are
        // relative to that bar and not to `content`.
        top->adoptControls();
        bottom->adoptControls();
        top->setBounds(0, 0, 900, 44);
        bottom->setBounds(0, 0, 900, 44);
    }

    void TearDown() override
    {
        // The bars refer to the controls, the logo and the look, so they are destroyed while all
        // of those still exist.
        top.reset();
        bottom.reset();
    }

    // Gives the top bar a logo after it was built. The white artwork is recoloured to
    // `logoColour`, the colour by which the logo test finds it in the picture.
    void loadLogo()
    {
        logo = juce::Drawable::createFromImageData(BinaryData::korrab_logo_svg,
                                                   (size_t) BinaryData::korrab_logo_svgSize);
        ASSERT_NE(logo, nullptr);
        logo->replaceColour(juce::Colours::white, logoColour);
    }

    // Measures the title block with the fonts of the bar itself, Verdana 20 and the numbers font
    // at 11, so expected positions follow whatever typeface the machine supplies.
    TitleBlockMetrics metrics() const
    {
        return titleBlockMetrics(mwVerdanaFont(20.0f), lookAndFeel.numbersFont(11.0f));
    }
};

// The bounds of every pixel within `tolerance` of `colour`; empty when there is none.
juce::Rectangle<int> boundsOfColour(const juce::Image& image, juce::Colour colour, int tolerance)
{
    juce::Rectangle<int> bounds;
    bool found = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (mwtest::colourDistance(image.getPixelAt(x, y), colour) <= tolerance)
            {
                const juce::Rectangle<int> pixel(x, y, 1, 1);
                // The first match starts the box and later ones stretch it: matches at (3, 5) and
                // (6, 5) give x 3, y 5, width 4, height 1.
                bounds = found ? bounds.getUnion(pixel) : pixel;
                found = true;
            }
    return bounds;
}

} // namespace

TEST_F(Bars, BottomBarPlacesInOutLimitAndMixAtTheReferenceWidth)
{
    EXPECT_FALSE(bottom->isTopBar());
    // Each slider starts where its label ends, as 8 + 48 = 56. The groups are 20 units apart (56 +
    // 220 = 276, then 296), the limit button follows its slider after 8, and the last slider ends
    // at 892, 8 short of the bar's end.
    EXPECT_EQ(inLabel.getBounds(), juce::Rectangle<int>(8, 8, 48, 28));
    EXPECT_EQ(inSlider.getBounds(), juce::Rectangle<int>(56, 8, 220, 28));
    EXPECT_EQ(outLabel.getBounds(), juce::Rectangle<int>(296, 8, 48, 28));
    EXPECT_EQ(outSlider.getBounds(), juce::Rectangle<int>(344, 8, 188, 28));
    EXPECT_EQ(limitButton.getBounds(), juce::Rectangle<int>(540, 8, 64, 28));
    EXPECT_EQ(mixLabel.getBounds(), juce::Rectangle<int>(624, 8, 48, 28));
    EXPECT_EQ(mixSlider.getBounds(), juce::Rectangle<int>(672, 8, 220, 28));
}

TEST_F(Bars, TopBarPlacesTheHeaderControlsAfterTheTitleBlock)
{
    EXPECT_TRUE(top->isTopBar());
    const auto m = metrics();
    // Rounded up to a whole unit, because the controls after the block are placed at integer
    // positions counted from it.
    const auto t = (int) std::ceil(m.blockWidth);

    // The title in Verdana 20 (or its stand-in) is about 140 units wide, so the preset box gets
    // its widest size and the tempo label reaches the fixed buttons.
    ASSERT_GT(t, 100);
    ASSERT_LE(t, 152);
    // With t = 140 the preset box spans 172 to 404, save 410 to 464, delete 468 to 512, and the
    // tempo label takes the remaining 102 units up to 614.
    EXPECT_EQ(presetBox.getBounds(), juce::Rectangle<int>(t + 32, 8, 232, 28));
    EXPECT_EQ(saveButton.getBounds(), juce::Rectangle<int>(t + 270, 8, 54, 28));
    EXPECT_EQ(deleteButton.getBounds(), juce::Rectangle<int>(t + 328, 8, 44, 28));
    EXPECT_EQ(bpmLabel.getBounds(), juce::Rectangle<int>(t + 372, 8, 242 - t, 28));
    // The label's start moves with t and its width shrinks by the same amount, since t + 372 + 242
    // - t is 614 for any t in the range asserted above.
    EXPECT_EQ(bpmLabel.getRight(), 614);
    // From here on nothing depends on the title: the buttons stand 6 units apart, from 620 to 800.
    EXPECT_EQ(panicButton.getBounds(), juce::Rectangle<int>(620, 8, 24, 28));
    EXPECT_EQ(helpButton.getBounds(), juce::Rectangle<int>(650, 8, 24, 28));
    EXPECT_EQ(resetButton.getBounds(), juce::Rectangle<int>(680, 8, 60, 28));
    EXPECT_EQ(undoButton.getBounds(), juce::Rectangle<int>(746, 8, 24, 28));
    EXPECT_EQ(redoButton.getBounds(), juce::Rectangle<int>(776, 8, 24, 28));

    // The version tag is the smallest whole rectangle around the version text's line.
    const auto font = lookAndFeel.numbersFont(11.0f);
    // A baseline less the font's ascent is the top of the text line, which the tag's bounds are
    // measured from.
    const auto versionTop = m.versionBaseline - font.getAscent();
    EXPECT_EQ(versionTag.getX(), 16);
    EXPECT_EQ(versionTag.getY(), (int) std::floor(versionTop));
    EXPECT_EQ(versionTag.getRight(), (int) std::ceil(16.0f + m.versionWidth));
    EXPECT_EQ(versionTag.getBottom(), (int) std::ceil(versionTop + font.getHeight()));
}

TEST_F(Bars, TitleBlockIsCentredInTheBarWithTheVersionBelowTheTitle)
{
    struct Case
    {
        const char* name;
        juce::Font title;
        juce::Font version;
    };
    // The two cases take the block width from different sides of the maximum below: the title is
    // the wider text in the first, the version in the second.
    const Case cases[]{
        { "product fonts", mwVerdanaFont(20.0f), lookAndFeel.numbersFont(11.0f) },
        { "wide version", mwVerdanaFont(8.0f), lookAndFeel.numbersFont(24.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto m = titleBlockMetrics(c.title, c.version);
        const auto titleWidth = mwTextWidth(c.title, "MOTTLEWEFT");
        EXPECT_FLOAT_EQ(m.versionWidth, mwTextWidth(c.version, versionText));
        EXPECT_FLOAT_EQ(m.blockWidth, juce::jmax(m.versionWidth, titleWidth + 2.0f));

        // The version line starts 3 units above the title line's bottom; the two together sit in
        // the middle of the 44-unit bar.
        const auto versionTop = m.versionBaseline - c.version.getAscent();
        EXPECT_NEAR(versionTop, m.titleTop + c.title.getHeight() - 3.0f, 1.0e-4f);
        EXPECT_NEAR(m.titleTop, 44.0f - (versionTop + c.version.getHeight()), 1.0e-4f);
    }
}

TEST_F(Bars, AdoptedControlsMoveIntoTheBarsInTheWindowsOrder)
{
    // This is child order, which JUCE also uses as the back-to-front order, not the order from
    // left to right: the tempo label comes first though it stands after the delete button.
    const juce::Array<juce::Component*> header{ &bpmLabel,    &presetBox,   &saveButton, &deleteButton,
                                                &helpButton,  &panicButton, &undoButton, &redoButton,
                                                &resetButton, &versionTag };
    const juce::Array<juce::Component*> footer{ &inLabel,     &inSlider, &outLabel, &outSlider,
                                                &limitButton, &mixLabel, &mixSlider };
    EXPECT_EQ(top->getChildren(), header);
    EXPECT_EQ(bottom->getChildren(), footer);
    // A component has one parent at a time, so joining a bar takes it out of `content`.
    EXPECT_EQ(content.getNumChildComponents(), 0);
    for (auto* control : header)
        EXPECT_TRUE(control->isVisible());
    for (auto* control : footer)
        EXPECT_TRUE(control->isVisible());
}

TEST_F(Bars, BackgroundAndTitleRuns)
{
    EXPECT_EQ(&top->getLookAndFeel(), &lookAndFeel);
    EXPECT_EQ(&bottom->getLookAndFeel(), &lookAndFeel);
    EXPECT_TRUE(top->isOpaque());
    EXPECT_TRUE(bottom->isOpaque());

    const auto image = mwtest::renderComponent(*top);
    mwtest::saveTestImage(image, "bar-top");
    const auto bottomImage = mwtest::renderComponent(*bottom);
    mwtest::saveTestImage(bottomImage, "bar-bottom");
    // The controls are bare components that paint nothing, so with a tolerance of 0 each pixel of
    // the bottom bar has to be the plain background.
    EXPECT_EQ(mwtest::countPixelsUnlike(bottomImage, bottomImage.getBounds(), bgMid, 0), 0);
    // A point below the controls, which end at y 36.
    EXPECT_EQ(image.getPixelAt(400, 40), bgMid);

    // "MOTTLE" and "EFT" in white, the W between them in the first band's colour.
    const auto titleFont = mwVerdanaFont(20.0f);
    // The title starts 16 units from the left, and each run starts where the one before it ends,
    // so the limits of the W come from adding up the widths of the runs.
    const auto wStart = 16.0f + mwTextWidth(titleFont, "MOTTLE");
    const auto wEnd = wStart + mwTextWidth(titleFont, "W");
    const auto titleEnd = wEnd + mwTextWidth(titleFont, "EFT");
    const auto m = metrics();
    const auto titleRows =
        juce::Rectangle<float>(0.0f, m.titleTop, 900.0f, titleFont.getHeight()).toNearestInt();

    // The strip starts at x 0, so x positions in the clipped image are still those of the bar;
    // only y is shifted.
    const auto yellow = boundsOfColour(image.getClippedImage(titleRows), bandColours[0], 24);
    ASSERT_FALSE(yellow.isEmpty());
    EXPECT_GE((float) yellow.getX(), wStart - 1.0f);
    EXPECT_LE((float) yellow.getRight(), wEnd + 1.0f);
    EXPECT_GT(yellow.getWidth(), 10);

    const auto white = boundsOfColour(image.getClippedImage(titleRows), juce::Colours::white, 24);
    EXPECT_GE((float) white.getX(), 15.0f);
    EXPECT_LE((float) white.getRight(), titleEnd + 1.0f);
    // White has to reach well past the W, which shows that the last run is drawn and is white too.
    EXPECT_GT((float) white.getRight(), wEnd + 5.0f);
    // Drawn in a unit at each side, so that edge pixels of the neighbouring white letters do not
    // count. The wider tolerance makes the check stricter, as even a nearly white pixel fails it.
    const auto wRange =
        juce::Rectangle<float>(wStart + 1.0f, m.titleTop, wEnd - wStart - 2.0f, titleFont.getHeight())
            .toNearestInt();
    EXPECT_TRUE(boundsOfColour(image.getClippedImage(wRange), juce::Colours::white, 60).isEmpty());
}

TEST_F(Bars, VersionTextUnderItsTag)
{
    const auto image = mwtest::renderComponent(*top);

    // What the version text alone looks like, drawn on the bar's background.
    juce::Image expected(juce::Image::ARGB, 900, 44, true, juce::SoftwareImageType());
    {
        juce::Graphics g(expected);
        g.fillAll(bgMid);
        g.setColour(dimText);
        juce::GlyphArrangement glyphs;
        // The width limit is far beyond any text's length, so the line is never cut short.
        glyphs.addCurtailedLineOfText(lookAndFeel.numbersFont(11.0f), versionText, 16.0f,
                                      metrics().versionBaseline, 1.0e10f, false);
        glyphs.draw(g, {});
    }
    // The text lies inside its click target (give or take the edge pixels of its glyphs), and the
    // bar draws exactly that text there; the title's last pixel row may reach into the tag's top.
    const auto tag = versionTag.getBounds();
    // Equal counts mean that no text pixel lies outside the tag grown by one pixel, since the
    // second area is part of the first.
    EXPECT_EQ(mwtest::countPixelsUnlike(expected, expected.getBounds(), bgMid, 0),
              mwtest::countPixelsUnlike(expected, tag.expanded(1), bgMid, 0));
    // Without this, a text that drew nothing would pass the comparison above with 0 on both sides.
    EXPECT_GT(mwtest::countPixelsUnlike(expected, tag, bgMid, 0), 40);
    // Skips a row that title and version share. If the version line starts at 25.4, the tag starts
    // at 25, but the comparison starts at 26.
    const auto belowTitle = juce::jmax(tag.getY(), (int) std::ceil(metrics().titleTop + 20.0f - 3.0f));
    // The assertion ends the test at the first differing pixel and prints its position, instead of
    // reporting every one.
    for (int y = belowTitle; y < tag.getBottom(); ++y)
        for (int x = tag.getX(); x < tag.getRight(); ++x)
            ASSERT_EQ(image.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
}

TEST_F(Bars, UpdateDotShowsOnlyWhileANewerVersionIsKnown)
{
    const auto without = mwtest::renderComponent(*top);
    EXPECT_TRUE(boundsOfColour(without, dotColour, 40).isEmpty());

    knownNewerShown = true;
    const auto with = mwtest::renderComponent(*top);
    mwtest::saveTestImage(with.getClippedImage({ 0, 0, 160, 44 }), "bar-top-update-dot");

    // The dot: 6 units across, its centre 9 units past the version text's end and half the
    // numbers font's ascent above the baseline, on a darker ring 9 units across.
    const auto m = metrics();
    const auto ascent = lookAndFeel.numbersFont(11.0f).getAscent();
    const juce::Point<float> centre(16.0f + m.versionWidth + 9.0f, m.versionBaseline - ascent / 2.0f);
    EXPECT_EQ(with.getPixelAt((int) centre.x, (int) centre.y), dotColour);
    // The bounds are looser than the geometry because the dot's edge pixels blend with the ring
    // and can fall outside the colour tolerance.
    const auto dot = boundsOfColour(with, dotColour, 40).toFloat();
    EXPECT_NEAR(dot.getCentreX(), centre.x, 1.0f);
    EXPECT_NEAR(dot.getCentreY(), centre.y, 1.0f);
    EXPECT_NEAR(dot.getWidth(), 6.0f, 1.5f);
    // The ring is translucent black, so its visible colour is the mixture with the bar's
    // background.
    const auto ring = mwtest::over(juce::Colours::black.withAlpha((juce::uint8) 0x8c), bgMid);
    // Sampled 4 units left of the centre, which lies between the dot's edge at 3 and the ring's
    // edge at 4.5.
    EXPECT_LE(mwtest::nearestDistance(with, { centre.x - 4.0f, centre.y }, 0.6f, ring), 12);

    // Nothing else changes: the text does not move.
    const auto dotArea =
        juce::Rectangle<float>(centre.x - 5.0f, centre.y - 5.0f, 10.0f, 10.0f).toNearestInt();
    // The area left out is 10 units square, the ring's 9 with half a unit to spare on each side.
    // Every other pixel has to match exactly.
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 900; ++x)
        {
            if (!dotArea.contains(x, y))
            {
                ASSERT_EQ(with.getPixelAt(x, y), without.getPixelAt(x, y)) << x << ", " << y;
            }
        }
}

TEST_F(Bars, LogoFillsItsBoxRightOfTheButtons)
{
    // Right of the buttons, which end at 800.
    const juce::Rectangle<int> logoSide(800, 0, 100, 44);
    // The logo pointer is still null here, so the bar has to paint without it and leave this side
    // plain.
    const auto without = mwtest::renderComponent(*top);
    EXPECT_EQ(mwtest::countPixelsUnlike(without, logoSide, bgMid, 0), 0);

    loadLogo();
    const auto image = mwtest::renderComponent(*top);
    mwtest::saveTestImage(image.getClippedImage({ 780, 0, 120, 44 }), "bar-top-logo");

    // The artwork is as wide for its height as the box (836.39 to 888 by 8.7 to 35.3).
    const auto drawn =
        boundsOfColour(image.getClippedImage(logoSide), logoColour, 10) + logoSide.getPosition();
    // The search ran in the clipped image and its result was moved back by 800, so artwork found
    // at about 36 there is at 836 in the bar. The box ends 12 units before 900, and 8.7 above
    // equals 44 - 35.3 below.
    EXPECT_NEAR((float) drawn.getX(), 836.39f, 1.0f);
    EXPECT_NEAR((float) drawn.getRight(), 888.0f, 1.0f);
    EXPECT_NEAR((float) drawn.getY(), 8.7f, 1.0f);
    EXPECT_NEAR((float) drawn.getBottom(), 35.3f, 1.0f);
    EXPECT_GT(mwtest::countPixelsUnlike(image, drawn, bgMid), 300);
    // Both counts agree only if nothing but the artwork, with a pixel for its soft edges, is drawn
    // on this side.
    EXPECT_EQ(mwtest::countPixelsUnlike(image, logoSide, bgMid, 0),
              mwtest::countPixelsUnlike(image, drawn.expanded(1), bgMid, 0));

    // A narrower bar keeps the box 12 units from its right end.
    top->setBounds(0, 0, 700, 44);
    const juce::Rectangle<int> narrowSide(600, 0, 100, 44);
    const auto narrow =
        boundsOfColour(mwtest::renderComponent(*top).getClippedImage(narrowSide), logoColour, 10);
    // The bounds are relative to the clipped image, so its start at 600 is added before comparing
    // with 700 - 12 = 688.
    EXPECT_NEAR((float) (narrow.getRight() + narrowSide.getX()), 688.0f, 1.0f);
}

namespace
{

struct TagClick
{
    const char* name;
    // Relative to the tag, which is 70 by 12: x 80 is outside, even though the tag's own bounds
    // reach from 16 to 86.
    juce::Point<float> release;
    bool dragged;
    bool opens;
};

void PrintTo(const TagClick& click, std::ostream* out)
{
    *out << click.name;
}

// GoogleTest accepts only letters, digits and underscores in test names, so "released outside"
// becomes "released_outside".
std::string tagClickName(const ::testing::TestParamInfo<TagClick>& param)
{
    return juce::String(param.param.name).replaceCharacter(' ', '_').toStdString();
}

class VersionTagClick : public ::testing::TestWithParam<TagClick>
{
};

} // namespace

TEST_P(VersionTagClick, OpensOnlyOnAPlainReleaseInside)
{
    MwVersionTag tag;
    tag.setBounds(16, 12, 70, 12);
    int clicks = 0;

    const auto& c = GetParam();
    // A release built by hand: the press was inside the tag at (10, 6), 100 ms earlier, so the
    // cases differ only in where the button is released and whether the mouse was dragged.
    const juce::MouseEvent release(juce::Desktop::getInstance().getMainMouseSource(), c.release, {}, 0.0f,
                                   0.0f, 0.0f, 0.0f, 0.0f, &tag, &tag, juce::Time(2000), { 10.0f, 6.0f },
                                   juce::Time(1900), 1, c.dragged);
    // Nothing can raise `clicks` yet; what counts is that mouseUp returns normally with no action
    // set.
    tag.mouseUp(release);
    EXPECT_EQ(clicks, 0) << "no action set yet";

    tag.onClick = [&clicks] { ++clicks; };
    tag.mouseUp(release);
    EXPECT_EQ(clicks, c.opens ? 1 : 0);

    // A default juce::Colour is fully transparent, so this holds only if the tag paints nothing,
    // which leaves the version text to the bar.
    EXPECT_EQ(mwtest::countPixelsUnlike(mwtest::renderComponent(tag), tag.getLocalBounds(), {}, 0), 0);
}

// Each refused case breaks a single condition: too far right, above the top, or dragged while
// still inside.
INSTANTIATE_TEST_SUITE_P(Tag, VersionTagClick,
                         ::testing::Values(TagClick{ "inside", { 10.0f, 6.0f }, false, true },
                                           TagClick{ "released outside", { 80.0f, 6.0f }, false, false },
                                           TagClick{ "released above", { 10.0f, -2.0f }, false, false },
                                           TagClick{ "dragged", { 12.0f, 6.0f }, true, false }),
                         tagClickName);
