// The hover-help texts that a band strip gives its controls.

#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/controls/BandStrip.h"
#include "editor/support/BandStripAccess.h"
#include "processor/PluginProcessor.h"

namespace
{

// Compares the help texts that collectHelpText writes into a map with a full list of expected
// ones. expectedEntries builds that list for one strip as pairs of control and text, and the tests
// look each control up in the map by its address. The map belongs to the caller and is filled by
// several strips in turn, so the tests also cover what happens to entries that are already there:
// foreign ones stay, a repeated collection changes nothing, and an older text for the same control
// is replaced.
struct Entry
{
    // Not owned. It serves as the key into the map, so it must be the address of the strip's real
    // control, and it is valid just as long as that strip exists.
    const juce::Component* control;
    // Points to a string literal, which lives for the whole program, so entries can be copied and
    // returned freely.
    const char* text;
};

// Every described control of a strip with its text, in the order the strip enters them.
std::vector<Entry> expectedEntries(BandStrip& strip)
{
    // The view is local and ends with this function, but the returned addresses do not depend on
    // it: they are those of the strip's own members, which the first test confirms with
    // isParentOf.
    BandStripTestAccess view(strip);
    // The 62 entries add up as 4 for name, power, centre and width, 10 core knobs, 4 for freeze
    // and the grain division, 3 for the gate switch and its division, 4 gate knobs, 7 for the
    // LFO's switches, shape, division, rate and preview, and 10 * 3 for the LFO targets. Two of
    // them, the band name and the shape preview, drive no parameter. A new described control needs
    // a row here and a new count in the first test. In the target rows the index has to match the
    // name: 0 is CENTER, 9 is DRIVE.
    return {
        { &view.bandLabel, "Band name." },
        { &view.powerButton, "PWR - enables or disables this band entirely." },
        { &view.centerKnob, "CENTER - this band's filter center frequency. Right-click to assign MIDI CC." },
        { &view.widthKnob, "BW % - this band's filter bandwidth. Right-click to assign MIDI CC." },
        { &view.coreKnobs[0], "SIZE - grain length. Right-click to assign MIDI CC." },
        { &view.coreKnobs[1],
          "DENSITY - grain spawn rate in grains/second, independent of SIZE. Right-click to assign "
          "MIDI CC." },
        { &view.coreKnobs[2],
          "SCATTER - randomizes grain trigger timing for a smeared, granular texture. Right-click "
          "to assign MIDI CC." },
        { &view.coreKnobs[3], "PITCH - grain playback pitch, in semitones. Right-click to assign MIDI CC." },
        { &view.coreKnobs[4],
          "SPREAD - randomizes each grain's pitch around PITCH. Right-click to assign MIDI CC." },
        { &view.coreKnobs[5],
          "DRIVE - saturation drive applied inside each grain. Right-click to assign MIDI CC." },
        { &view.coreKnobs[6],
          "MIX - wet/dry blend of the granular engine for this band. Right-click to assign MIDI CC." },
        { &view.coreKnobs[7], "GAIN - this band's output level. Right-click to assign MIDI CC." },
        { &view.coreKnobs[8],
          "BLEED - feeds this band's output back into its own granular input. Right-click to "
          "assign MIDI CC." },
        { &view.coreKnobs[9],
          "REVERSE - probability (0-100%) that any given grain plays backwards; each grain rolls "
          "independently. Right-click to assign MIDI CC." },
        { &view.freezeButton, "FRZ - freezes the grain buffer, looping the currently captured audio." },
        { &view.grainSyncButton,
          "SYNC - locks grain SIZE to the host tempo via DIV instead of running free." },
        { &view.grainDivNum,
          "DIV numerator - the rhythmic division (NUM / DEN of a whole note) used when SYNC is on. "
          "Drag up/down or use the mouse wheel to change it (whole numbers, 1-99), double-click to "
          "type, right-click for presets (1/4, 1/8T...)." },
        { &view.grainDivDen,
          "DIV denominator - the rhythmic division (NUM / DEN of a whole note) used when SYNC is "
          "on. Drag up/down or use the mouse wheel to change it (whole numbers, 1-99), "
          "double-click to type, right-click for presets (1/4, 1/8T...)." },
        { &view.gateButton, "GATE - enables the stutter gate for this band." },
        { &view.gateDivNum,
          "DIV numerator - the rhythmic division (NUM / DEN of a whole note) the gate cycles at. "
          "Drag up/down or use the mouse wheel to change it (whole numbers, 1-99), double-click to "
          "type, right-click for presets (1/4, 1/8T...)." },
        { &view.gateDivDen,
          "DIV denominator - the rhythmic division (NUM / DEN of a whole note) the gate cycles at. "
          "Drag up/down or use the mouse wheel to change it (whole numbers, 1-99), double-click to "
          "type, right-click for presets (1/4, 1/8T...)." },
        { &view.gateKnobs[0], "DEPTH - how far the gate ducks the signal. Right-click to assign MIDI CC." },
        { &view.gateKnobs[1], "ATTACK - gate open time. Right-click to assign MIDI CC." },
        { &view.gateKnobs[2], "RELEASE - gate close time. Right-click to assign MIDI CC." },
        { &view.gateKnobs[3],
          "PHASE - offsets the gate cycle's start point within its division. Right-click to assign "
          "MIDI CC." },
        { &view.lfoOnButton, "ON - enables this band's LFO." },
        { &view.lfoSyncButton,
          "SYNC - locks the LFO rate to the host tempo via DIV instead of running free." },
        { &view.shapeBox, "SHAPE - the LFO waveform." },
        { &view.lfoDivNum,
          "DIV numerator - the rhythmic division (NUM / DEN of a whole note) used when the LFO is "
          "synced. Drag up/down or use the mouse wheel to change it (whole numbers, 1-99), "
          "double-click to type, right-click for presets (1/4, 1/8T...)." },
        { &view.lfoDivDen,
          "DIV denominator - the rhythmic division (NUM / DEN of a whole note) used when the LFO "
          "is synced. Drag up/down or use the mouse wheel to change it (whole numbers, 1-99), "
          "double-click to type, right-click for presets (1/4, 1/8T...)." },
        { &view.lfoRateSlider, "HZ - free-running LFO rate. Right-click to assign MIDI CC." },
        { &view.shapePreview, "Live preview of the selected LFO shape." },
        { &view.depthKnobs[0], "CENTER - LFO modulation of this band's filter center frequency. DEPTH knob - "
                               "right-click to assign MIDI CC." },
        { &view.phaseKnobs[0],
          "CENTER - LFO modulation of this band's filter center frequency. PHASE knob (this "
          "target's own phase offset within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[0],
          "CENTER - LFO modulation of this band's filter center frequency. MULT field - rate "
          "multiplier for this target only, 0-64x this LFO's rate (0 = no modulation). Type a "
          "decimal (\"0.25\") or a fraction (\"1/4\")." },
        { &view.depthKnobs[1],
          "WIDTH - LFO modulation of this band's filter bandwidth. DEPTH knob - right-click to "
          "assign MIDI CC." },
        { &view.phaseKnobs[1],
          "WIDTH - LFO modulation of this band's filter bandwidth. PHASE knob (this target's own "
          "phase offset within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[1],
          "WIDTH - LFO modulation of this band's filter bandwidth. MULT field - rate multiplier "
          "for this target only, 0-64x this LFO's rate (0 = no modulation). Type a decimal "
          "(\"0.25\") or a fraction (\"1/4\")." },
        { &view.depthKnobs[2],
          "MIX - LFO modulation of the granular wet/dry mix. DEPTH knob - right-click to assign "
          "MIDI CC." },
        { &view.phaseKnobs[2],
          "MIX - LFO modulation of the granular wet/dry mix. PHASE knob (this target's own phase "
          "offset within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[2],
          "MIX - LFO modulation of the granular wet/dry mix. MULT field - rate multiplier for this "
          "target only, 0-64x this LFO's rate (0 = no modulation). Type a decimal (\"0.25\") or a "
          "fraction (\"1/4\")." },
        { &view.depthKnobs[3],
          "PITCH - LFO modulation of grain pitch. DEPTH knob - right-click to assign MIDI CC." },
        { &view.phaseKnobs[3],
          "PITCH - LFO modulation of grain pitch. PHASE knob (this target's own phase offset "
          "within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[3],
          "PITCH - LFO modulation of grain pitch. MULT field - rate multiplier for this target "
          "only, 0-64x this LFO's rate (0 = no modulation). Type a decimal (\"0.25\") or a fraction "
          "(\"1/4\")." },
        { &view.depthKnobs[4],
          "SCATTER - LFO modulation of grain scatter. DEPTH knob - right-click to assign MIDI CC." },
        { &view.phaseKnobs[4],
          "SCATTER - LFO modulation of grain scatter. PHASE knob (this target's own phase offset "
          "within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[4],
          "SCATTER - LFO modulation of grain scatter. MULT field - rate multiplier for this target "
          "only, 0-64x this LFO's rate (0 = no modulation). Type a decimal (\"0.25\") or a fraction "
          "(\"1/4\")." },
        { &view.depthKnobs[5],
          "SIZE - LFO modulation of grain size. DEPTH knob - right-click to assign MIDI CC." },
        { &view.phaseKnobs[5],
          "SIZE - LFO modulation of grain size. PHASE knob (this target's own phase offset within "
          "the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[5],
          "SIZE - LFO modulation of grain size. MULT field - rate multiplier for this target only, "
          "0-64x this LFO's rate (0 = no modulation). Type a decimal (\"0.25\") or a fraction "
          "(\"1/4\")." },
        { &view.depthKnobs[6],
          "DENSITY - LFO modulation of grain spawn rate. DEPTH knob - right-click to assign MIDI "
          "CC." },
        { &view.phaseKnobs[6],
          "DENSITY - LFO modulation of grain spawn rate. PHASE knob (this target's own phase "
          "offset within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[6],
          "DENSITY - LFO modulation of grain spawn rate. MULT field - rate multiplier for this "
          "target only, 0-64x this LFO's rate (0 = no modulation). Type a decimal (\"0.25\") or a "
          "fraction (\"1/4\")." },
        { &view.depthKnobs[7],
          "GT PHASE - LFO modulation of the gate's cycle phase. DEPTH knob - right-click to assign "
          "MIDI CC." },
        { &view.phaseKnobs[7],
          "GT PHASE - LFO modulation of the gate's cycle phase. PHASE knob (this target's own "
          "phase offset within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[7],
          "GT PHASE - LFO modulation of the gate's cycle phase. MULT field - rate multiplier for "
          "this target only, 0-64x this LFO's rate (0 = no modulation). Type a decimal (\"0.25\") or "
          "a fraction (\"1/4\")." },
        { &view.depthKnobs[8],
          "REVERSE - LFO modulation of the per-grain reverse probability. DEPTH knob - right-click "
          "to assign MIDI CC." },
        { &view.phaseKnobs[8],
          "REVERSE - LFO modulation of the per-grain reverse probability. PHASE knob (this "
          "target's own phase offset within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[8],
          "REVERSE - LFO modulation of the per-grain reverse probability. MULT field - rate "
          "multiplier for this target only, 0-64x this LFO's rate (0 = no modulation). Type a "
          "decimal (\"0.25\") or a fraction (\"1/4\")." },
        { &view.depthKnobs[9],
          "DRIVE - LFO modulation of grain drive/saturation. DEPTH knob - right-click to assign "
          "MIDI CC." },
        { &view.phaseKnobs[9],
          "DRIVE - LFO modulation of grain drive/saturation. PHASE knob (this target's own phase "
          "offset within the LFO cycle) - right-click to assign MIDI CC." },
        { &view.multFields[9],
          "DRIVE - LFO modulation of grain drive/saturation. MULT field - rate multiplier for this "
          "target only, 0-64x this LFO's rate (0 = no modulation). Type a decimal (\"0.25\") or a "
          "fraction (\"1/4\")." },
    };
}

// Holds one strip for each of the four bands, all on one processor. Neither a window nor a look
// and feel is set up, because the texts are collected without drawing anything.
class BandStripHelp : public ::testing::Test
{
protected:
    // Declared before the strips and so destroyed after them; they are built on its parameters and
    // must not outlive it.
    MottleweftAudioProcessor processor;
    // Held by pointer because a strip needs its band and the processor when it is constructed,
    // which happens in SetUp. The strips are not replaced afterwards, so control addresses stay
    // valid as map keys during a test.
    std::array<std::unique_ptr<BandStrip>, 4> strips;
    // Belongs to no strip, so no strip has a reason to touch its entry in the map.
    juce::Component unrelated;

    void SetUp() override
    {
        for (int band = 0; band < 4; ++band)
            strips[(size_t) band] = std::make_unique<BandStrip>(processor, band, processor.apvts);
    }
};

} // namespace

TEST_F(BandStripHelp, EveryStripDescribesItsOwn62Controls)
{
    HelpTextMap map;
    // Entered before the strips run, so a strip that cleared the map or wrote to a foreign key
    // would be found out.
    map.set(&unrelated, "the content's own entry");
    // All four write into the same map. Their texts are alike, but the keys are the addresses of
    // different controls, so no strip overwrites another's entries.
    for (auto& strip : strips)
        strip->collectHelpText(map);

    // 1 + 4 * 62 = 249. The total catches what the loop below cannot see: an entry for a control
    // that is missing from the expected list. The texts within one strip all differ, so two rows
    // naming the same control by mistake could not both pass either, and count and loop together
    // pin down the whole map.
    EXPECT_EQ(map.size(), 1 + 4 * 62);
    EXPECT_EQ(map[&unrelated], "the content's own entry");

    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE(band);
        const auto entries = expectedEntries(*strips[(size_t) band]);
        // Checks the expected list itself. If a row were dropped there, the loop would simply test
        // less and still pass.
        ASSERT_EQ(entries.size(), 62u);
        for (const auto& entry : entries)
        {
            // Holds at any depth below the strip, so controls inside nested containers count too.
            // It also proves that the entry belongs to this band's strip and not to a neighbour
            // with the same text.
            EXPECT_TRUE(strips[(size_t) band]->isParentOf(entry.control));
            // Stops at a control without an entry and prints the text it should have had, which
            // tells more than a failed comparison with whatever a lookup of a missing key returns.
            ASSERT_TRUE(map.contains(entry.control)) << entry.text;
            EXPECT_EQ(map[entry.control], juce::String(entry.text));
        }
    }
}

TEST_F(BandStripHelp, CollectingTwiceChangesNothing)
{
    HelpTextMap once;
    // Band 2 serves as the example; the reference map is filled by a single call.
    strips[2]->collectHelpText(once);

    HelpTextMap twice;
    strips[2]->collectHelpText(twice);
    // The second call meets its own entries. It has to write the same texts under the same keys,
    // neither adding to a text nor creating further entries.
    strips[2]->collectHelpText(twice);

    // Equal sizes are needed for the loop to prove equality: it walks only the keys of the first
    // map, so an extra entry in the second would otherwise be missed.
    ASSERT_EQ(twice.size(), once.size());
    // Looks each key up in the other map instead of walking both side by side, so the result does
    // not depend on the order in which the entries are stored.
    for (HelpTextMap::Iterator i(once); i.next();)
        EXPECT_EQ(twice[i.getKey()], i.getValue());
}

TEST_F(BandStripHelp, EntriesReplaceEarlierOnesForTheSameControl)
{
    BandStripTestAccess view(*strips[0]);
    HelpTextMap map;
    // Uses a key that the strip is going to write itself, unlike the foreign one in the first
    // test.
    map.set(&view.centerKnob, "old");
    strips[0]->collectHelpText(map);
    // The new text must stand alone: neither kept back in favour of "old" nor joined to it. So
    // when two sources describe the same control, the one that runs later wins, and a caller who
    // wants its own text for a strip's control has to set it after collecting.
    EXPECT_EQ(map[&view.centerKnob],
              "CENTER - this band's filter center frequency. Right-click to assign MIDI CC.");
}
