// The look-and-feel's colour table and its drawing of knobs, linear sliders, labels and buttons,
// checked on rendered pictures (saved as tests/editor/images/*.png in the build tree).

#include <cmath>

#include <gtest/gtest.h>

#include "editor/controls/Fonts.h"
#include "editor/controls/MottleweftLookAndFeel.h"
#include "editor/controls/MwKnob.h"
#include "editor/controls/Palette.h"
#include "editor/support/FixedClockLookAndFeel.h"
#include "editor/support/Rendering.h"

namespace
{

// The accent expected wherever a test sets no "accentColour" property; the tests that do set one
// expect their own colour in its place.
const juce::Colour defaultAccent(0xff00aaff);
// The part of an arc or linear track that the value has not reached.
const juce::Colour trackColour(0xff2a2a2a);

// A 100 x 100 knob without text box: centre (50, 50), arc radius 42, ring radius 47.
class KnobPicture : public ::testing::Test
{
protected:
    static constexpr float cx = 50.0f;
    static constexpr float cy = 50.0f;
    // The radius of the value arc. The learning ring lies 5 units further out, and the number and
    // pointer positions below are worked out from this radius too.
    static constexpr float radius = 42.0f;

    // Declared before the knob so that it is destroyed after it: the knob refers to it from SetUp
    // until TearDown lets go of it.
    mwtest::FixedClockLookAndFeel lookAndFeel;
    MwKnob knob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };

    void SetUp() override
    {
        knob.setLookAndFeel(&lookAndFeel);
        knob.setRange(0.0, 1.0);
        knob.setValue(0.5, juce::dontSendNotification);
        knob.setSize(100, 100);
    }

    void TearDown() override { knob.setLookAndFeel(nullptr); }

    // The knob, then the learning ring over it as the knob's parent draws it (the knob lies at the
    // parent's origin).
    juce::Image render(const juce::String& name)
    {
        // The black backdrop makes the picture opaque, so that translucent parts can be compared
        // with a colour already blended over black.
        auto image = mwtest::renderComponent(knob, juce::Colours::black);
        {
            // The inner block ends the Graphics before the image is saved and returned. The ring
            // call is made in every test, learning or not, so a plain knob also proves that the
            // call then draws nothing.
            juce::Graphics g(image);
            lookAndFeel.drawLearningRing(g, knob);
        }
        mwtest::saveTestImage(image, "knob-" + name);
        return image;
    }

    // Angles follow JUCE's rotary convention: 0 is at the top and they grow clockwise. An angle of
    // pi/2 with r = 47 therefore gives (97, 50), the rightmost point of the ring.
    juce::Point<float> onCircle(float angle, float r) const
    {
        return { cx + r * std::sin(angle), cy - r * std::cos(angle) };
    }

    // Maps 0..1 linearly onto the sweep the knob itself reports, so the sample points stay right
    // if its start or end angle changes. As the range is 0..1 too, a proportion here is also a
    // knob value.
    float angleAt(double proportion) const
    {
        const auto params = knob.getRotaryParameters();
        return params.startAngleRadians
               + (float) proportion * (params.endAngleRadians - params.startAngleRadians);
    }

    // The text rectangle under the dial where a bound controller's number goes.
    juce::Rectangle<int> numberArea() const
    {
        // The casts cut off fractions: y is 50 + 44.1 - 5 = 89.1, so the area covers x from 36 to
        // 63 and y from 89 to 98, just inside the 100 pixel high picture.
        return { (int) (cx - 14.0f), (int) (cy + 1.05f * radius - 5.0f), 28, 10 };
    }
};

} // namespace

// The listed ids are pinned to exact ARGB values. The remaining check compares with an untouched
// LookAndFeel_V4 instead of fixed numbers, so it only says that those ids are left alone.
TEST(LookAndFeel, ColourTableReplacesTheseDefaults)
{
    MottleweftLookAndFeel lookAndFeel;
    const juce::LookAndFeel_V4 plain;
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    const Case cases[] {
        { juce::PopupMenu::backgroundColourId, 0xff1e1e1e },
        { juce::PopupMenu::textColourId, 0xfff7f7f7 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff333333 },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::AlertWindow::backgroundColourId, 0xff1e1e1e },
        { juce::AlertWindow::textColourId, 0xfff7f7f7 },
        { juce::AlertWindow::outlineColourId, 0xff444444 },
        { juce::TextEditor::backgroundColourId, 0xff141414 },
        { juce::TextEditor::textColourId, 0xfff7f7f7 },
        { juce::TextEditor::outlineColourId, 0xff444444 },
        { juce::TextEditor::focusedOutlineColourId, 0xff888888 },
        { juce::TextButton::buttonColourId, 0xff1e1e1e },
        { juce::TextButton::textColourOffId, 0xfff7f7f7 },
        { juce::ComboBox::backgroundColourId, 0xff141414 },
        { juce::ComboBox::textColourId, 0xfff7f7f7 },
        { juce::ComboBox::outlineColourId, 0xff333333 },
        { juce::ScrollBar::thumbColourId, 0xff444444 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(c.id).toStdString());
        EXPECT_EQ(lookAndFeel.findColour(c.id).getARGB(), c.argb);
    }

    // Everything else keeps JUCE's dark defaults.
    for (int id : { (int) juce::Slider::thumbColourId, (int) juce::TextButton::textColourOnId,
                    (int) juce::Label::textColourId, (int) juce::ComboBox::arrowColourId })
        EXPECT_EQ(lookAndFeel.findColour(id), plain.findColour(id));
}

// The six small-text fonts must agree in typeface, height and spacing, while the alert title and
// the slider popup are each checked by themselves.
TEST(LookAndFeel, FontsOfTheFrameworkWidgets)
{
    MottleweftLookAndFeel lookAndFeel;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label label;
    juce::Slider slider;
    // The name is asked of the font function and not spelled out, so the comparison holds for
    // whatever typeface name that function gives.
    const auto verdana = mwVerdanaFont(10.0f).getTypefaceName();

    // The button height of 40 passed here must have no influence: the font stays 10 high.
    for (const auto& font :
         { lookAndFeel.getTextButtonFont(button, 40), lookAndFeel.getAlertWindowMessageFont(),
           lookAndFeel.getAlertWindowFont(), lookAndFeel.getPopupMenuFont(), lookAndFeel.getComboBoxFont(box),
           lookAndFeel.getLabelFont(label) })
    {
        EXPECT_EQ(font.getTypefaceName(), verdana);
        EXPECT_FLOAT_EQ(font.getHeight(), 10.0f);
        // JUCE counts extra kerning as a proportion of the font height, so 0.08 at height 10 adds
        // 0.8 units after each character.
        EXPECT_FLOAT_EQ(font.getExtraKerningFactor(), 0.08f);
    }

    const auto title = lookAndFeel.getAlertWindowTitleFont();
    EXPECT_FLOAT_EQ(title.getHeight(), 14.0f);
    EXPECT_FALSE(title.isBold());

    const auto popup = lookAndFeel.getSliderPopupFont(slider);
    EXPECT_EQ(popup.getTypefaceName(), "Jost");
    EXPECT_FLOAT_EQ(popup.getHeight(), 14.0f);
}

TEST_F(KnobPicture, PlainKnobDrawsValueArcInTheDefaultAccent)
{
    const auto image = render("plain");

    // At value 0.5 the filled arc runs from proportion 0 to 0.5. The samples at 0.25 and 0.75 lie
    // in the middle of the filled and the empty half, well away from the ends and from the join.
    EXPECT_LE(mwtest::nearestDistance(image, onCircle(angleAt(0.25), radius), 1.0f, defaultAccent), 8);
    EXPECT_LE(mwtest::nearestDistance(image, onCircle(angleAt(0.75), radius), 1.0f, trackColour), 8);
    // The pointer runs from the centre towards the value.
    EXPECT_LE(
        mwtest::nearestDistance(image, onCircle(angleAt(0.5), 0.62f * 0.6f * radius), 1.0f, defaultAccent),
        8);
    // The body is drawn, no ring and no number.
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt(40, 60), juce::Colour(0xff1a1a1a)), 2);
    EXPECT_EQ(mwtest::countPixelsUnlike(image, numberArea(), juce::Colours::black), 0);
    // The ring would pass through this pixel: 50 + 42 + 5 = 97 at the height of the centre.
    EXPECT_EQ(mwtest::colourDistance(image.getPixelAt(97, 50), juce::Colours::black), 0);
}

TEST_F(KnobPicture, AccentPropertyColoursArcAndPointer)
{
    const juce::Colour accent(0xffffd42a);
    // The property holds a signed int, since juce::var has no unsigned 32-bit type. An opaque
    // colour becomes a negative number, but its bits are kept: 0xffffd42a is stored as -11222.
    knob.getProperties().set("accentColour", (int) accent.getARGB());
    const auto image = render("accent");

    EXPECT_LE(mwtest::nearestDistance(image, onCircle(angleAt(0.25), radius), 1.0f, accent), 8);
    // The sample lies 0.62 * 0.6 * 42, or about 15.6 units, from the centre, along the pointer and
    // far inside the arc.
    EXPECT_LE(mwtest::nearestDistance(image, onCircle(angleAt(0.5), 0.62f * 0.6f * radius), 1.0f, accent), 8);
}

TEST_F(KnobPicture, BoundKnobShowsWhitenedAccentAndItsNumber)
{
    const juce::Colour accent(0xffff63d4);
    // Whitening moves each channel a little over half way to 255: red stays 255, green goes from
    // 99 to about 184 and blue from 212 to about 235.
    const auto whitened = accent.interpolatedWith(juce::Colours::white, 0.55f);
    knob.getProperties().set("accentColour", (int) accent.getARGB());

    // Controller 0 is a real binding, so a test for "bound" must not treat 0 as none; 74 covers a
    // number of two digits.
    for (int cc : { 0, 74 })
    {
        SCOPED_TRACE(cc);
        knob.getProperties().set("midiCC", cc);
        const auto image = render("bound-cc" + juce::String(cc));

        EXPECT_LE(mwtest::nearestDistance(image, onCircle(angleAt(0.25), radius), 1.0f, whitened), 8);
        // The plain accent has to be clearly absent as well, so an arc left unwhitened cannot
        // pass.
        EXPECT_GT(mwtest::nearestDistance(image, onCircle(angleAt(0.25), radius), 1.0f, accent), 40);

        // The number is drawn in the whitened accent inside its rectangle under the dial.
        const auto area = numberArea();
        EXPECT_GT(mwtest::countPixelsUnlike(image, area, juce::Colours::black), 4);
        // The limit is loose because digits this small consist largely of antialiased edge pixels,
        // which are blends of the text colour and black.
        EXPECT_LE(mwtest::nearestDistance(image, area.getCentre().toFloat(), 6.0f, whitened), 60);
    }

    // -1 means unbound even though the property still exists. The same knob is used again, so this
    // also shows that number and whitening go away once the binding does.
    knob.getProperties().set("midiCC", -1);
    const auto unbound = render("bound-none");
    EXPECT_EQ(mwtest::countPixelsUnlike(unbound, numberArea(), juce::Colours::black), 0);
    EXPECT_LE(mwtest::nearestDistance(unbound, onCircle(angleAt(0.25), radius), 1.0f, accent), 8);
}

TEST_F(KnobPicture, LearningRingPulsesOnceASecond)
{
    knob.getProperties().set("midiLearning", true);
    const auto ringPoint = onCircle(juce::MathConstants<float>::halfPi, radius + 5.0f);

    struct Case
    {
        juce::int64 millis;
        float pulse;
    };
    // The three values fit 0.35 + 0.35 * sin(2 * pi * seconds): the peak 0.7 at a quarter second,
    // the middle 0.35 at a full second and 0 at three quarters. 12750 ms also shows that whole
    // seconds drop out.
    for (const auto& c : { Case { 250, 0.7f }, Case { 1000, 0.35f }, Case { 12750, 0.0f } })
    {
        SCOPED_TRACE(c.millis);
        // Must be set before rendering, because the ring's strength depends on the time at which
        // it is drawn.
        lookAndFeel.millis = c.millis;
        const auto image = render("learning-" + juce::String(c.millis));
        // With a pulse of 0 this is plain black, so the last case expects the ring to vanish. At
        // 0.7 the default accent becomes about (0, 119, 179).
        const auto expected = mwtest::over(defaultAccent.withAlpha(c.pulse), juce::Colours::black);
        EXPECT_LE(mwtest::nearestDistance(image, ringPoint, 1.0f, expected), 6);
    }

    // Learning and bound: the ring takes the whitened accent, and the number shows.
    lookAndFeel.millis = 250;
    knob.getProperties().set("midiCC", 7);
    const auto whitened = defaultAccent.interpolatedWith(juce::Colours::white, 0.55f);
    const auto image = render("learning-bound");
    EXPECT_LE(mwtest::nearestDistance(image, ringPoint, 1.0f,
                                      mwtest::over(whitened.withAlpha(0.7f), juce::Colours::black)),
              6);
    EXPECT_GT(mwtest::countPixelsUnlike(image, numberArea(), juce::Colours::black), 4);
}

TEST_F(KnobPicture, NoValueArcAtTheStart)
{
    // Just above the minimum, not on it: a value this small must still leave the arc undrawn. It
    // turns the pointer by only a thousandth of the sweep, so angleAt(0.0) serves for the pointer
    // as well.
    knob.setValue(0.001, juce::dontSendNotification);
    const auto image = render("start");

    // 0.05 radians at radius 42 is about 2 pixels past the start of the track, which keeps the
    // sample off its very end.
    EXPECT_LE(mwtest::nearestDistance(image, onCircle(angleAt(0.0) + 0.05f, radius), 1.0f, trackColour), 8);
    // The pointer still points at the start angle.
    EXPECT_LE(
        mwtest::nearestDistance(image, onCircle(angleAt(0.0), 0.62f * 0.6f * radius), 1.0f, defaultAccent),
        8);
}

TEST(LookAndFeel, HorizontalSliderTrackFillAndThumb)
{
    MottleweftLookAndFeel lookAndFeel;
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel(&lookAndFeel);
    slider.setRange(0.0, 1.0);
    slider.setValue(0.5, juce::dontSendNotification);
    slider.setSize(200, 30);
    // Binding a controller whitens the fill and thumb of a linear slider too, so the expected
    // colour below is not the plain accent.
    slider.getProperties().set("midiCC", 3);

    const auto image = mwtest::renderComponent(slider, juce::Colours::black);
    mwtest::saveTestImage(image, "linear-slider-bound");
    slider.setLookAndFeel(nullptr);

    const auto whitened = defaultAccent.interpolatedWith(juce::Colours::white, 0.55f);
    // At half the range the thumb sits near x = 100. The samples are then at about x = 50 in the
    // filled part and x = 140 in the empty part, both on row 15, the middle of the height.
    const auto thumbX = (float) slider.getPositionOfValue(0.5);
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt((int) thumbX / 2, 15), whitened), 4);
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt((int) thumbX + 40, 15), trackColour), 4);
    // Row 10 is 5 pixels above the middle. The thumb reaches that far but the track does not, so
    // the same row is still black 40 pixels to the right.
    EXPECT_LE(mwtest::colourDistance(image.getPixelAt((int) thumbX, 10), whitened), 4);
    EXPECT_EQ(mwtest::colourDistance(image.getPixelAt((int) thumbX + 40, 10), juce::Colours::black), 0);
}

TEST(LookAndFeel, DisabledLabelHalvesItsTextOnly)
{
    MottleweftLookAndFeel lookAndFeel;
    juce::Label label;
    label.setLookAndFeel(&lookAndFeel);
    // The wide letters provide pixels that the text covers completely; without one, the brightest
    // enabled pixel would not reach 255.
    label.setText("MMMMMMMM", juce::dontSendNotification);
    label.setColour(juce::Label::backgroundColourId, juce::Colour(0xff203040));
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setSize(120, 24);

    const auto enabled = mwtest::renderComponent(label, juce::Colours::black);
    label.setEnabled(false);
    const auto disabled = mwtest::renderComponent(label, juce::Colours::black);
    mwtest::saveTestImage(disabled, "label-disabled");
    label.setLookAndFeel(nullptr);

    // Red tells text from background: the background has only 32 and white text 255, so the
    // maximum belongs to a fully covered text pixel. At half alpha that pixel comes to about 0.5 *
    // 255 + 0.5 * 32 = 143.5.
    int brightestEnabled = 0;
    int brightestDisabled = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
        {
            brightestEnabled = juce::jmax(brightestEnabled, (int) enabled.getPixelAt(x, y).getRed());
            brightestDisabled = juce::jmax(brightestDisabled, (int) disabled.getPixelAt(x, y).getRed());
        }

    const auto background = juce::Colour(0xff203040);
    EXPECT_EQ(brightestEnabled, 255);
    EXPECT_NEAR(brightestDisabled,
                (int) mwtest::over(juce::Colours::white.withAlpha(0.5f), background).getRed(), 3);
    EXPECT_EQ(disabled.getPixelAt(2, 12), enabled.getPixelAt(2, 12)); // background not dimmed
}

TEST(LookAndFeel, HighlightedAndPressedButtonIsBrightenedThenDarkened)
{
    MottleweftLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setSize(40, 20);
    const juce::Colour base(0xff405060);

    // The flags are passed straight to the drawing call, so all four combinations can be tried
    // without a mouse, including pressed without highlighted.
    for (auto [highlighted, down] : { std::pair { false, false }, std::pair { true, false },
                                      std::pair { true, true }, std::pair { false, true } })
    {
        juce::Image image(juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            lookAndFeel.drawButtonBackground(g, button, base, highlighted, down);
        }
        auto expected = base;
        if (highlighted)
            expected = expected.brighter(0.15f);
        // The order matters when both flags are set. Red 64 brightens to about 89 and then darkens
        // to about 77; darkening first would end at about 81, outside the tolerance of 1.
        if (down)
            expected = expected.darker(0.15f);
        EXPECT_LE(mwtest::colourDistance(image.getPixelAt(20, 10), expected), 1) << highlighted << down;
    }
}
