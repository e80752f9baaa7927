// What a band strip binds and follows: each of its band's 60 parameters drives exactly one of its
// controls and no control of another strip, the MIDI-learn state reaches the right knobs, the
// freeze and enable switches reach the strip from any thread, and the multiplier text reading.

#include <array>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "editor/controls/BandStrip.h"
#include "editor/support/BandStripAccess.h"
#include "processor/PluginProcessor.h"

namespace
{

// A control's value as one number: a slider's value, a button's toggle state, a combo box's
// selected id.
double controlValue(juce::Component& control)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(&control))
        return slider->getValue();
    if (auto* button = dynamic_cast<juce::Button*>(&control))
        return button->getToggleState() ? 1.0 : 0.0;
    // An id, not an index: a combo box reports 0 while nothing is selected, so its items count
    // from 1.
    if (auto* box = dynamic_cast<juce::ComboBox*>(&control))
        return box->getSelectedId();
    // Not reached through the fixture, since collectControls gathers just the three kinds above.
    return 0.0;
}

// Every slider, button and combo box below `parent`, but none inside another control.
void collectControls(juce::Component& parent, std::vector<juce::Component*>& out)
{
    for (auto* child : parent.getChildren())
    {
        // A match ends the descent on that branch, so the inner parts of a slider or combo box are
        // not counted as controls of the strip. Plain containers are searched further, at any
        // depth.
        if (dynamic_cast<juce::Slider*>(child) != nullptr || dynamic_cast<juce::Button*>(child) != nullptr
            || dynamic_cast<juce::ComboBox*>(child) != nullptr)
            out.push_back(child);
        else
            collectControls(*child, out);
    }
}

// Four strips share one processor, as bands 0 to 3. Members are destroyed in reverse order, so the
// strips go before the processor whose parameters they are bound to; keep the processor declared
// first. The raw pointers in controls and bandOfControl point into the strips and are valid as
// long as those live.
class BandStrips : public ::testing::Test
{
protected:
    MottleweftAudioProcessor processor;
    std::array<std::unique_ptr<BandStrip>, 4> strips;
    std::vector<juce::Component*> controls;
    std::map<juce::Component*, int> bandOfControl;

    void SetUp() override
    {
        for (int band = 0; band < 4; ++band)
        {
            strips[(size_t) band] = std::make_unique<BandStrip>(processor, band, processor.apvts);
            std::vector<juce::Component*> own;
            collectControls(*strips[(size_t) band], own);
            for (auto* control : own)
                bandOfControl[control] = band;
            // Appended band by band, and the order then stays fixed: controlValues relies on it,
            // so that index i means the same control in two snapshots.
            controls.insert(controls.end(), own.begin(), own.end());
        }
    }

    std::vector<double> controlValues()
    {
        std::vector<double> values;
        for (auto* control : controls)
            values.push_back(controlValue(*control));
        return values;
    }

    // Normalised values, in the order of getParameters, so an index into a snapshot is also an
    // index into that list.
    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            values.push_back(p->getValue());
        return values;
    }

    // The view is returned by value but reaches the strip's own members, so the addresses of its
    // knobs can be compared with those the strip hands out.
    BandStripTestAccess access(int band) { return BandStripTestAccess(*strips[(size_t) band]); }
};

float plainOf(const juce::RangedAudioParameter& p)
{
    // Converts the normalised 0..1 value to the parameter's own units, the ones a slider shows.
    return p.convertFrom0to1(p.getValue());
}

// A normalised value unlike the parameter's present one.
float distinctNormalised(const juce::RangedAudioParameter& p)
{
    // A switch has two states, so the other one is taken.
    if (dynamic_cast<const juce::AudioParameterBool*>(&p) != nullptr)
        return p.getValue() >= 0.5f ? 0.0f : 1.0f;
    // Takes 0.37 unless the present value lies within 0.1 of it. From 0.4 the distance is 0.03, so
    // the result is 0.71, which is at least 0.24 away from any value that gets here.
    return std::abs(p.getValue() - 0.37f) > 0.1f ? 0.37f : 0.71f;
}

// Moves `control` to a value unlike its present one, as the user would.
void moveControl(juce::Component& control)
{
    if (auto* slider = dynamic_cast<juce::Slider*>(&control))
    {
        // Works on the slider's travel, not its value, so skewed ranges are moved just as clearly:
        // from the upper half to 0.12, otherwise to 0.83, a jump of at least a third of the
        // travel. The synchronous notification lets the caller read the parameter straight
        // afterwards.
        const auto proportion = slider->valueToProportionOfLength(slider->getValue()) > 0.5 ? 0.12 : 0.83;
        slider->setValue(slider->proportionOfLengthToValue(proportion), juce::sendNotificationSync);
    }
    else if (auto* button = dynamic_cast<juce::Button*>(&control))
    {
        button->setToggleState(!button->getToggleState(), juce::sendNotificationSync);
    }
    else if (auto* box = dynamic_cast<juce::ComboBox*>(&control))
    {
        // Selects id 5, or id 2 when 5 is already selected, so the selection changes from any
        // starting point.
        box->setSelectedId(box->getSelectedId() == 5 ? 2 : 5, juce::sendNotificationSync);
    }
}

// Whether the control shows the parameter's present value.
bool showsParameter(juce::Component& control, const juce::RangedAudioParameter& p)
{
    const auto plain = plainOf(p);
    if (dynamic_cast<juce::Button*>(&control) != nullptr)
        return controlValue(control) == (plain >= 0.5f ? 1.0 : 0.0);
    // Item ids start at 1 while the parameter counts its choices from 0, so choice 2 is shown as
    // id 3.
    if (dynamic_cast<juce::ComboBox*>(&control) != nullptr)
        return controlValue(control) == (double) juce::roundToInt(plain) + 1.0;
    // The slider holds a double and the parameter a float, so an exact match cannot be asked for.
    // The tolerance grows with the value: 1.0e-4 up to a plain value of 1, and 0.5 at 5000.
    const auto tolerance = juce::jmax(1.0e-4, 1.0e-4 * std::abs((double) plain));
    return std::abs(controlValue(control) - (double) plain) <= tolerance;
}

} // namespace

TEST_F(BandStrips, EachBandParameterDrivesOneControlOfItsOwnStrip)
{
    // If the strips gained or lost a control, the one-to-one check below would not cover them all,
    // so the count comes first.
    ASSERT_EQ(controls.size(), 4u * 60u);

    int checked = 0;
    for (auto* param : processor.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*>(param);
        const auto id = p.getParameterID();
        // The band is read from the digit at the end of the id: "grainSize2" gives 2. An id
        // without a digit gives 0, which is why the next condition also asks that the id really
        // ends with that digit; otherwise "dryIn" would pass for band 0.
        const auto band = id.getTrailingIntValue();
        if (!id.endsWithChar((juce::juce_wchar)('0' + band)) || id == "dryIn" || id == "masterOut"
            || id == "masterMix" || id == "limiterOn")
            continue;
        SCOPED_TRACE(id.toStdString());
        ++checked;

        // From the parameter to the control.
        const auto before = controlValues();
        // No message loop runs between this call and the next snapshot, so the control has to
        // follow within the call itself.
        p.setValueNotifyingHost(distinctNormalised(p));
        const auto after = controlValues();

        std::vector<juce::Component*> moved;
        // Exact comparison is right here, because an untouched control returns the very same
        // number twice. All four strips are compared, so a control in another strip that moved
        // along would show up too.
        for (size_t i = 0; i < controls.size(); ++i)
            if (before[i] != after[i])
                moved.push_back(controls[i]);
        // Has to stop the test on failure: the next line takes the first element, which an empty
        // list does not have.
        ASSERT_EQ(moved.size(), 1u);
        auto& control = *moved.front();
        EXPECT_EQ(bandOfControl[&control], band);
        EXPECT_TRUE(showsParameter(control, p)) << controlValue(control) << " vs " << plainOf(p);

        // From the control to the parameter, and to no other parameter.
        const auto parametersBefore = parameterValues();
        moveControl(control);
        const auto parametersAfter = parameterValues();
        EXPECT_TRUE(showsParameter(control, p)) << controlValue(control) << " vs " << plainOf(p);
        int changed = 0;
        for (size_t i = 0; i < parametersBefore.size(); ++i)
            if (parametersBefore[i] != parametersAfter[i])
            {
                ++changed;
                EXPECT_EQ(processor.getParameters()[(int) i], param);
            }
        // Zero would mean that the control does not write to its parameter, more than one that it
        // also drives another.
        EXPECT_EQ(changed, 1);
    }
    // 60 parameters for each of 4 bands. Without this total, a renamed id that the filter skips
    // would go unnoticed.
    EXPECT_EQ(checked, 240);
}

TEST_F(BandStrips, ThirtySevenKnobsAreMidiLearnable)
{
    const auto learnable = access(2).learnable();
    // 17 single knobs plus a depth and a phase knob for each of 10 LFO targets: 17 + 2 * 10 = 37.
    // The multiplier fields are not among them.
    ASSERT_EQ(learnable.size(), 37u);
    EXPECT_EQ(access(2).numRightClickListeners(), 37u);

    juce::StringArray expected { "bandCenter2",   "bandWidth2",  "grainSize2",        "grainDensity2",
                                 "grainScatter2", "grainPitch2", "grainPitchSpread2", "grainDrive2",
                                 "grainMix2",     "bandGain2",   "feedbackAmt2",      "grainRevProb2",
                                 "gateDepth2",    "gateAttack2", "gateRelease2",      "gatePhase2",
                                 "lfoRate2" };
    // The order counts, because the lists are compared by index. Target n of this list has its
    // depth knob at 17 + 2 * n and its phase knob at 18 + 2 * n, so "pit", with n = 3, sits at 23
    // and 24.
    for (const auto* suffix : { "ctr", "wid", "mix", "pit", "sct", "siz", "den", "gph", "rev", "drv" })
    {
        expected.add(juce::String("lfoD_") + suffix + "2");
        expected.add(juce::String("lfoP_") + suffix + "2");
    }
    for (size_t i = 0; i < learnable.size(); ++i)
        EXPECT_EQ(learnable[i].second, expected[(int) i]) << i;

    auto view = access(2);
    // The ids alone would not show that they belong to the right knobs, so the address is compared
    // at the start of each group.
    EXPECT_EQ(learnable[0].first, &view.centerKnob);
    EXPECT_EQ(learnable[16].first, &view.lfoRateSlider);
    EXPECT_EQ(learnable[17].first, &view.depthKnobs[0]);
    EXPECT_EQ(learnable[18].first, &view.phaseKnobs[0]);
}

TEST_F(BandStrips, LearnStateReachesOnlyTheMatchingKnob)
{
    processor.midiLearn.setLearnTarget("grainSize1");
    processor.midiLearn.handleCC(21, 64, processor.apvts); // binds controller 21 to grainSize1
    // Now one knob is bound and a different one, in another strip, is waiting, so a mix-up of the
    // two marks or of the bands would be seen.
    processor.midiLearn.setLearnTarget("lfoRate3");

    // The marks are properties that repaintKnobs writes from the current learn state. Until it
    // runs, the knobs do not show the calls above.
    for (auto& strip : strips)
        strip->repaintKnobs();

    int learning = 0;
    for (int band = 0; band < 4; ++band)
        for (const auto& [knob, id] : access(band).learnable())
        {
            SCOPED_TRACE(id.toStdString());
            const bool isLearning = knob->getProperties()["midiLearning"];
            const int cc = knob->getProperties()["midiCC"];
            EXPECT_EQ(isLearning, id == "lfoRate3");
            // A knob without a controller carries -1, since 0 is itself a valid controller number.
            EXPECT_EQ(cc, id == "grainSize1" ? 21 : -1);
            learning += isLearning ? 1 : 0;
        }
    EXPECT_EQ(learning, 1);

    processor.midiLearn.cancelLearn();
    // Cancelling changes only the learn state; the mark on the knob goes with the next
    // repaintKnobs.
    strips[3]->repaintKnobs();
    EXPECT_FALSE((bool) access(3).lfoRateSlider.getProperties()["midiLearning"]);
}

TEST_F(BandStrips, TextsAndAccentsFollowTheBand)
{
    const char* const names[] { "LOW", "LO MID", "HI MID", "HIGH" };
    const juce::uint32 accents[] { 0xffffd42a, 0xffff63d4, 0xff2ae2ff, 0xffb871ff };
    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE(band);
        auto view = access(band);
        EXPECT_EQ(view.bandLabel.getText(), names[band]);
        EXPECT_EQ(view.bandLabel.findColour(juce::Label::textColourId).getARGB(), accents[band]);
        // Colours are kept in the properties as signed ints, and an opaque one such as 0xffffd42a
        // is negative there, hence the cast through int before the comparison.
        EXPECT_EQ((juce::uint32)(int) view.depthKnobs[0].getProperties()["accentColour"], accents[band]);
        // Same colour at half opacity: 0xffff63d4 becomes 0x80ff63d4.
        EXPECT_EQ((juce::uint32)(int) view.phaseKnobs[0].getProperties()["accentColour"],
                  (accents[band] & 0x00ffffff) | 0x80000000);
        EXPECT_EQ((juce::uint32)(int) view.centerKnob.getProperties()["accentColour"], accents[band]);
        EXPECT_FALSE(view.multFields[0].getProperties().contains("accentColour"));
    }

    // These captions are the same words for any band, so one strip is enough.
    auto view = access(0);
    EXPECT_EQ(view.powerButton.getButtonText(), "PWR");
    EXPECT_EQ(view.freezeButton.getButtonText(), "FRZ");
    EXPECT_EQ(view.grainSyncButton.getButtonText(), "SYNC");
    EXPECT_EQ(view.gateButton.getButtonText(), "GATE");
    EXPECT_EQ(view.lfoOnButton.getButtonText(), "ON");
    EXPECT_EQ(view.lfoSyncButton.getButtonText(), "SYNC");
    EXPECT_EQ(view.centerLabel.getText(), "CENTER");
    EXPECT_EQ(view.widthLabel.getText(), "BW %");
    const char* const coreNames[] { "SIZE",  "DENSITY", "SCATTER", "PITCH", "SPREAD",
                                    "DRIVE", "MIX",     "GAIN",    "BLEED", "REVERSE" };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(view.coreLabels[i].getText(), coreNames[i]);
    const char* const gateNames[] { "DEPTH", "ATTACK", "RELEASE", "PHASE" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.gateLabels[i].getText(), gateNames[i]);
    const char* const targetNames[] { "CENTER", "WIDTH",   "MIX",      "PITCH",   "SCATTER",
                                      "SIZE",   "DENSITY", "GT PHASE", "REVERSE", "DRIVE" };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(view.targetLabels[i].getText(), targetNames[i]);
    EXPECT_EQ(view.gateTitle.getText(), "--- GATE ---");
    EXPECT_EQ(view.lfoTitle.getText(), "--- LFO ---");
    EXPECT_EQ(view.grainDivLabel.getText(), "DIV");
    EXPECT_EQ(view.grainDivSlash.getText(), "/");
    EXPECT_EQ(view.lfoRateLabel.getText(), "HZ");
    EXPECT_EQ(view.depthHeader.getText(), "DEPTH");
    EXPECT_EQ(view.phaseHeader.getText(), "PHASE");
    EXPECT_EQ(view.multHeader.getText(), "MULT");

    juce::StringArray shapes;
    // Joins id and text, so that a changed id is caught as well as a changed name. The ids must
    // stay 1 to 6 in this order, because showsParameter expects choice n at id n + 1.
    for (int i = 0; i < view.shapeBox.getNumItems(); ++i)
        shapes.add(juce::String(view.shapeBox.getItemId(i)) + view.shapeBox.getItemText(i));
    EXPECT_EQ(shapes.joinIntoString(","), "1Sine,2Saw+,3Saw-,4Tri,5Step,6Rand");
}

TEST(BandStripSwitches, StartFromTheParametersAndFollowThemStrictlyAboveOneHalf)
{
    MottleweftAudioProcessor processor;
    // Set before the strip exists, so the flags must be read from the parameters on construction
    // and not just on a later change.
    processor.apvts.getParameter("grainFreeze1")->setValueNotifyingHost(1.0f);
    processor.apvts.getParameter("bandEnabled1")->setValueNotifyingHost(0.0f);

    BandStrip strip(processor, 1, processor.apvts);
    BandStripTestAccess view(strip);
    EXPECT_TRUE(view.frozen.load());
    EXPECT_FALSE(view.bandActive.load());

    // Calls the listener directly, which lets the exact limit be tried: 0.5 still means off, 0.51
    // means on.
    strip.parameterChanged("grainFreeze1", 0.5f);
    EXPECT_FALSE(view.frozen.load());
    strip.parameterChanged("bandEnabled1", 0.51f);
    EXPECT_TRUE(view.bandActive.load());
    // Switches the flag back on, so that both are true when the unknown id arrives with 0, a value
    // that would clear either of them if it were taken.
    strip.parameterChanged("grainFreeze1", 1.0f);
    EXPECT_TRUE(view.frozen.load());
    strip.parameterChanged("somethingElse", 0.0f);
    EXPECT_TRUE(view.frozen.load());
    EXPECT_TRUE(view.bandActive.load());
}

TEST(MultText, ReadsDecimalsAndFractionsClampedToTheRange)
{
    // Out-of-range results are clamped to 0..64, as 640/2 = 320 becomes 64. A fraction with a
    // missing or zero part, or with a second slash, gives 0, whereas trailing letters after a
    // number are dropped: "7x" reads as 7.
    const std::pair<const char*, double> cases[] {
        { "1/3", 1.0 / 3.0 }, { " 3 / 2 ", 1.5 }, { "2", 2.0 },   { "0.25", 0.25 },  { "100", 64.0 },
        { "-3", 0.0 },        { "-1/2", 0.0 },    { "1/0", 0.0 }, { "1/2/3", 0.0 },  { "/", 0.0 },
        { "abc", 0.0 },       { "", 0.0 },        { "7x", 7.0 },  { "640/2", 64.0 }, { "1/", 0.0 },
        { "/4", 0.0 },        { "3/4 ", 0.75 },
    };
    for (const auto& [text, expected] : cases)
    {
        SCOPED_TRACE(text);
        EXPECT_DOUBLE_EQ(BandStrip::parseMultText(text), expected);
    }
}

TEST_F(BandStrips, MultiplierFieldsReadTypedFractions)
{
    auto view = access(1);
    auto& field = view.multFields[3];
    // Follows the path of typed text: the field's own text reader first, then the value with a
    // synchronous notification, so the parameter can be read on the next line.
    field.setValue(field.getValueFromText("1/4"), juce::sendNotificationSync);
    // Field 3 belongs to "pit", the fourth target. The small tolerance allows for rounding on the
    // way through the parameter's normalised value; 64 below is the end of the range and must
    // match exactly.
    EXPECT_NEAR(processor.apvts.getRawParameterValue("lfoM_pit1")->load(), 0.25f, 1.0e-6f);
    field.setValue(field.getValueFromText("200"), juce::sendNotificationSync);
    EXPECT_EQ(processor.apvts.getRawParameterValue("lfoM_pit1")->load(), 64.0f);
}
