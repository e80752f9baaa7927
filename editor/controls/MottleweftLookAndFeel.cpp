/*
 * Draws the editor's buttons, labels, combo boxes, sliders and knobs, and supplies the fonts and
 * default colours they share. Knob and slider drawing reads per-component properties: the accent
 * colour, the bound controller and the learning state. The learning ring is separate from the
 * knob's own drawing because it reaches outside the knob; its drawing and the area it covers both
 * come from learningRingCircle(), so they stay in step.
 */
#include "editor/controls/MottleweftLookAndFeel.h"

#include <cmath>

#include "editor/controls/Fonts.h"
#include "editor/controls/Palette.h"

namespace
{

const juce::Colour defaultAccent { 0xff00aaff };
const juce::Colour trackColour { 0xff2a2a2a };
constexpr float learningRingWidth = 2.5f;
// The dial's track radius as a share of the smaller side of its bounds, and how far outside that
// radius the learning ring runs.
constexpr float dialRadiusShare = 0.42f;
// Measured from the middle of the track's stroke to the middle of the ring's.
constexpr float learningRingGap = 5.0f;

juce::Font verdana(float height)
{
    return mwVerdanaFont(height).withExtraKerningFactor(0.08f);
}

// The colour travels as a signed int in the property, and the cast back to unsigned keeps its
// bits, so an opaque colour survives although its int is negative. Without the property the
// default accent applies.
juce::Colour accentOf(const juce::Component& component)
{
    const auto& properties = component.getProperties();
    auto accent = properties.contains("accentColour")
                      ? juce::Colour((juce::uint32)(int) properties["accentColour"])
                      : defaultAccent;

    // A control bound to a controller shows a whitened accent.
    if ((int) properties.getWithDefault("midiCC", -1) >= 0)
        accent = accent.interpolatedWith(juce::Colours::white, 0.55f);
    return accent;
}

} // namespace

// These are defaults for components using this look: a colour set on a component itself takes
// precedence in findColour().
MottleweftLookAndFeel::MottleweftLookAndFeel()
{
    setColour(juce::PopupMenu::backgroundColourId, bgPanel);
    setColour(juce::PopupMenu::textColourId, textColour);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff333333));
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour(juce::AlertWindow::backgroundColourId, bgPanel);
    setColour(juce::AlertWindow::textColourId, textColour);
    setColour(juce::AlertWindow::outlineColourId, juce::Colour(0xff444444));
    setColour(juce::TextEditor::backgroundColourId, bgMid);
    setColour(juce::TextEditor::textColourId, textColour);
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0xff444444));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0xff888888));
    setColour(juce::TextButton::buttonColourId, bgPanel);
    setColour(juce::TextButton::textColourOffId, textColour);
    setColour(juce::ComboBox::backgroundColourId, bgMid);
    setColour(juce::ComboBox::textColourId, textColour);
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff333333));
    setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xff444444));

    // May be null; numbersFont() then gets Verdana from mwNumbersFontFrom().
    numbersTypeface = mwCreateNumbersTypeface();
}

juce::Font MottleweftLookAndFeel::numbersFont(float height) const
{
    return mwNumbersFontFrom(numbersTypeface, height);
}

juce::int64 MottleweftLookAndFeel::wallClockMillis() const
{
    return juce::Time::currentTimeMillis();
}

void MottleweftLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                 const juce::Colour& backgroundColour,
                                                 bool shouldDrawButtonAsHighlighted,
                                                 bool shouldDrawButtonAsDown)
{
    // Both states can hold at once: a pressed button under the mouse is first brightened, then
    // darkened.
    auto colour = backgroundColour;
    if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter(0.15f);
    if (shouldDrawButtonAsDown)
        colour = colour.darker(0.15f);

    // The half-pixel inset keeps the 0.7-pixel outline inside the button, where it is not clipped.
    const auto area = button.getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(colour);
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(colour.brighter(0.25f));
    g.drawRoundedRectangle(area, 3.0f, 0.7f);
}

// Keep this equal to the font in drawButtonText(): JUCE measures with this one when it fits a
// button to its text.
juce::Font MottleweftLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return verdana(10.0f);
}

void MottleweftLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour(button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                          : juce::TextButton::textColourOffId));
    g.setFont(verdana(10.0f));
    g.drawFittedText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}

juce::Font MottleweftLookAndFeel::getAlertWindowTitleFont()
{
    // The kerning factor is relative to the height, so the 0.08 carries over from 10 to 14 pixels.
    return verdana(10.0f).withHeight(14.0f).withStyle(juce::Font::plain);
}

juce::Font MottleweftLookAndFeel::getAlertWindowMessageFont()
{
    return verdana(10.0f);
}

juce::Font MottleweftLookAndFeel::getAlertWindowFont()
{
    return verdana(10.0f);
}

juce::Font MottleweftLookAndFeel::getPopupMenuFont()
{
    return verdana(10.0f);
}

// No arrow is drawn and the button-area arguments are ignored, which is why positionComboBoxText()
// can give the text nearly the full width.
void MottleweftLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                         juce::ComboBox& box)
{
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, (float) width, (float) height, 3.0f);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 3.0f, 0.7f);
}

juce::Font MottleweftLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return verdana(10.0f);
}

void MottleweftLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // Leaves 2 pixels at the sides and 1 above and below, so the box's outline stays visible
    // around the label: a 100 x 24 box gives a 96 x 22 label.
    label.setBounds(2, 1, box.getWidth() - 4, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

// The font is settled in steps, a later one overriding an earlier: the general label font, the
// numbers face for the component ID "num", then the owner's font when the parent is a combo box or
// slider.
void MottleweftLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.setColour(label.findColour(juce::Label::backgroundColourId));
    g.fillRoundedRectangle(label.getLocalBounds().toFloat(), 3.0f);

    // The open text editor shows the text itself; drawing it here as well would put it on screen
    // twice.
    if (label.isBeingEdited())
        return;

    auto font = getLabelFont(label);
    auto justification = label.getJustificationType();

    if (label.getComponentID() == "num")
        font = numbersFont(14.0f);

    // A label inside a combo box or a slider (its text box) takes its owner's font, centred.
    if (auto* parent = label.getParentComponent())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*>(parent))
        {
            font = getComboBoxFont(*box);
            justification = juce::Justification::centred;
        }
        else if (dynamic_cast<juce::Slider*>(parent) != nullptr)
        {
            font = numbersFont(14.0f);
            justification = juce::Justification::centred;
        }
    }

    const auto text = label.findColour(juce::Label::textColourId);
    // Multiplying keeps the transparency the text colour already has: a disabled label at 0.8
    // alpha is drawn at 0.4.
    g.setColour(text.withMultipliedAlpha(label.isEnabled() ? 1.0f : 0.5f));
    g.setFont(font);
    g.drawFittedText(label.getText(), label.getBorderSize().subtractedFrom(label.getLocalBounds()),
                     justification, 1);
}

// The label's own font is not consulted, so calling setFont() on a label does not change what
// drawLabel() draws.
juce::Font MottleweftLookAndFeel::getLabelFont(juce::Label&)
{
    return verdana(10.0f);
}

void MottleweftLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Other styles, among them the vertical bars of the division fields, keep JUCE's drawing.
    if (style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                               style, slider);
        return;
    }

    const auto accent = accentOf(slider);
    const auto left = (float) x;
    const auto cy = (float) y + (float) height * 0.5f;

    g.setColour(trackColour);
    g.fillRoundedRectangle(left, cy - 1.5f, (float) width, 3.0f, 1.5f);

    g.setColour(accent);
    // sliderPos is a pixel position, not a proportion. With x = 10 and sliderPos = 60 the fill
    // runs from 10 to 60 and the thumb from 56 to 64; at the left end there is nothing to fill.
    if (sliderPos - left > 0.0f)
        g.fillRoundedRectangle(left, cy - 1.5f, sliderPos - left, 3.0f, 1.5f);
    g.fillRoundedRectangle(sliderPos - 4.0f, cy - 7.0f, 8.0f, 14.0f, 2.0f);
}

void MottleweftLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPosProportional, float rotaryStartAngle,
                                             float rotaryEndAngle, juce::Slider& slider)
{
    const auto accent = accentOf(slider);
    const int cc = slider.getProperties().getWithDefault("midiCC", -1);

    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    // The smaller side decides, so the dial stays round in an oblong area: 40 x 60 gives a radius
    // of 16.8.
    const auto radius = (float) juce::jmin(width, height) * dialRadiusShare;
    const juce::PathStrokeType arcStroke(3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc(cx, cy, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour(trackColour);
    g.strokePath(track, arcStroke);

    // Angles run clockwise from twelve o'clock. Between 1.2 pi and 2.8 pi, a proportion of 0.5
    // gives 2 pi, straight up.
    const auto valueAngle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    // At the minimum just the track is drawn, with no value arc.
    if (sliderPosProportional > 0.001f)
    {
        juce::Path value;
        value.addCentredArc(cx, cy, radius, radius, 0.0f, rotaryStartAngle, valueAngle, true);
        g.setColour(accent);
        g.strokePath(value, arcStroke);
    }

    const auto body = radius * 0.6f;
    g.setColour(juce::Colour(0xff1a1a1a));
    g.fillEllipse(cx - body, cy - body, body * 2.0f, body * 2.0f);
    g.setColour(juce::Colour(0xff303030));
    g.drawEllipse(cx - body, cy - body, body * 2.0f, body * 2.0f, 0.8f);

    const auto pointer = body * 0.62f;
    // Sine for x and negative cosine for y, because zero points up and y grows downwards.
    const auto px = cx + pointer * std::sin(valueAngle);
    const auto py = cy - pointer * std::cos(valueAngle);
    g.setColour(accent);
    g.drawLine(cx, cy, px, py, 1.8f);
    g.fillEllipse(px - 2.0f, py - 2.0f, 4.0f, 4.0f);

    // Drawn last so that it lies over the track, centred 1.05 radii below the middle, in the
    // accent colour still set from the pointer.
    if (cc >= 0)
    {
        const juce::Rectangle<int> area((int) (cx - 14.0f), (int) (cy + 1.05f * radius - 5.0f), 28, 10);
        g.setFont(numbersFont(7.0f));
        g.drawText(juce::String(cc), area, juce::Justification::centred, false);
    }
}

// `g` must use the coordinates of the knob's parent, since the circle includes the knob's
// position. The pulse advances only when something repaints the area.
void MottleweftLookAndFeel::drawLearningRing(juce::Graphics& g, juce::Slider& knob)
{
    if (!knob.isRotary() || !(bool) knob.getProperties().getWithDefault("midiLearning", false))
        return;

    // Between transparent and 0.7 opacity once a second.
    const auto phase = (double) (wallClockMillis() % 1000) / 1000.0;
    // The sine is moved to 0..1 before scaling: the opacity is 0.35 at 0 ms, 0.7 at 250 ms and 0
    // at 750 ms.
    const auto pulse = (float) ((std::sin(juce::MathConstants<double>::twoPi * phase) * 0.5 + 0.5) * 0.7);

    const auto [centre, radius] = learningRingCircle(knob);
    juce::Path ring;
    ring.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour(accentOf(knob).withAlpha(pulse));
    g.strokePath(ring, juce::PathStrokeType(learningRingWidth, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

// Does not look at the learning state, so the area can also be had for a knob whose ring has to be
// erased. In parent coordinates, like the ring.
juce::Rectangle<int> MottleweftLookAndFeel::learningRingArea(juce::Slider& knob)
{
    const auto [centre, radius] = learningRingCircle(knob);
    // Half the stroke and a pixel of smoothing beyond the circle.
    const auto reach = radius + learningRingWidth * 0.5f + 1.0f;
    // Rounds outwards, so no partly covered pixel at the edge is missed.
    return juce::Rectangle<float>(reach * 2.0f, reach * 2.0f).withCentre(centre).getSmallestIntegerContainer();
}

std::pair<juce::Point<float>, float> MottleweftLookAndFeel::learningRingCircle(juce::Slider& knob)
{
    // Around the dial that drawRotarySlider draws: its centre, 5 pixels outside its track's radius.
    const auto dial = knob.getLookAndFeel().getSliderLayout(knob).sliderBounds.toFloat();
    // Uses the same share as drawRotarySlider(), so the gap holds at any size. A 40-pixel dial
    // gives 16.8 + 5 = 21.8, already more than half its width.
    const auto radius = juce::jmin(dial.getWidth(), dial.getHeight()) * dialRadiusShare + learningRingGap;
    return { dial.getCentre() + knob.getPosition().toFloat(), radius };
}

// The same face and height that drawLabel() uses for a slider's text box, so a value looks alike
// in both places.
juce::Font MottleweftLookAndFeel::getSliderPopupFont(juce::Slider&)
{
    return numbersFont(14.0f);
}
