// The hover-help texts of a band strip's controls. They are the same for every band.

#include "editor/controls/BandStrip.h"

namespace
{

// Starts with a space because it is appended directly to a sentence that already ends in a full
// stop.
const char* const divisionSuffix = " Drag up/down or use the mouse wheel to change it (whole numbers, 1-99), "
                                   "double-click to type, right-click for presets (1/4, 1/8T...).";

// One description per LFO target row, in row order.
const char* const targetHelp[BandStrip::numTargets] {
    "CENTER - LFO modulation of this band's filter center frequency.",
    "WIDTH - LFO modulation of this band's filter bandwidth.",
    "MIX - LFO modulation of the granular wet/dry mix.",
    "PITCH - LFO modulation of grain pitch.",
    "SCATTER - LFO modulation of grain scatter.",
    "SIZE - LFO modulation of grain size.",
    "DENSITY - LFO modulation of grain spawn rate.",
    "GT PHASE - LFO modulation of the gate's cycle phase.",
    "REVERSE - LFO modulation of the per-grain reverse probability.",
    "DRIVE - LFO modulation of grain drive/saturation.",
};

// Matched to coreKnobs by index, so the order must follow the table the constructor names the
// knobs from. Too many texts do not compile, but a missing one leaves a null pointer at the end.
// Neighbouring literals join, as in SCATTER and REVERSE, so a forgotten comma would merge two
// texts and shift the rest.
const char* const coreKnobHelp[BandStrip::numCoreKnobs] {
    "SIZE - grain length. Right-click to assign MIDI CC.",
    "DENSITY - grain spawn rate in grains/second, independent of SIZE. Right-click to assign MIDI CC.",
    "SCATTER - randomizes grain trigger timing for a smeared, granular texture. Right-click to assign MIDI "
    "CC.",
    "PITCH - grain playback pitch, in semitones. Right-click to assign MIDI CC.",
    "SPREAD - randomizes each grain's pitch around PITCH. Right-click to assign MIDI CC.",
    "DRIVE - saturation drive applied inside each grain. Right-click to assign MIDI CC.",
    "MIX - wet/dry blend of the granular engine for this band. Right-click to assign MIDI CC.",
    "GAIN - this band's output level. Right-click to assign MIDI CC.",
    "BLEED - feeds this band's output back into its own granular input. Right-click to assign MIDI CC.",
    "REVERSE - probability (0-100%) that any given grain plays backwards; each grain rolls independently. "
    "Right-click to assign MIDI CC.",
};

// Matched to gateKnobs by index, under the same rules as the core texts.
const char* const gateKnobHelp[BandStrip::numGateKnobs] {
    "DEPTH - how far the gate ducks the signal. Right-click to assign MIDI CC.",
    "ATTACK - gate open time. Right-click to assign MIDI CC.",
    "RELEASE - gate close time. Right-click to assign MIDI CC.",
    "PHASE - offsets the gate cycle's start point within its division. Right-click to assign MIDI CC.",
};

// `division` completes the sentence and brings its own full stop: "the gate cycles at." gives "...
// (NUM / DEN of a whole note) the gate cycles at. Drag up/down ...".
juce::String numeratorHelp(const char* division)
{
    // The first literal is wrapped in a juce::String because two plain char pointers cannot be
    // added.
    return juce::String("DIV numerator - the rhythmic division (NUM / DEN of a whole note) ") + division
           + divisionSuffix;
}

juce::String denominatorHelp(const char* division)
{
    return juce::String("DIV denominator - the rhythmic division (NUM / DEN of a whole note) ") + division
           + divisionSuffix;
}

} // namespace

// Each text is passed with the address of the control it describes, so every strip has to add its
// own entries although the wording is shared. The count is 32 single controls plus three for each
// of the ten target rows, 62 in all. Captions, section titles, slashes and row labels get no
// entry.
void BandStrip::collectHelpText(HelpTextMap& out) const
{
    out.set(&bandLabel, "Band name.");
    out.set(&powerButton, "PWR - enables or disables this band entirely.");
    out.set(&centerKnob, "CENTER - this band's filter center frequency. Right-click to assign MIDI CC.");
    out.set(&widthKnob, "BW % - this band's filter bandwidth. Right-click to assign MIDI CC.");
    for (int i = 0; i < numCoreKnobs; ++i)
        out.set(&coreKnobs[i], coreKnobHelp[i]);
    out.set(&freezeButton, "FRZ - freezes the grain buffer, looping the currently captured audio.");
    out.set(&grainSyncButton, "SYNC - locks grain SIZE to the host tempo via DIV instead of running free.");
    out.set(&grainDivNum, numeratorHelp("used when SYNC is on."));
    out.set(&grainDivDen, denominatorHelp("used when SYNC is on."));
    out.set(&gateButton, "GATE - enables the stutter gate for this band.");
    out.set(&gateDivNum, numeratorHelp("the gate cycles at."));
    out.set(&gateDivDen, denominatorHelp("the gate cycles at."));
    for (int i = 0; i < numGateKnobs; ++i)
        out.set(&gateKnobs[i], gateKnobHelp[i]);
    out.set(&lfoOnButton, "ON - enables this band's LFO.");
    out.set(&lfoSyncButton, "SYNC - locks the LFO rate to the host tempo via DIV instead of running free.");
    out.set(&shapeBox, "SHAPE - the LFO waveform.");
    out.set(&lfoDivNum, numeratorHelp("used when the LFO is synced."));
    out.set(&lfoDivDen, denominatorHelp("used when the LFO is synced."));
    out.set(&lfoRateSlider, "HZ - free-running LFO rate. Right-click to assign MIDI CC.");
    // The preview is held by a unique_ptr, so its address comes from get(); the constructor has
    // created it by now.
    out.set(shapePreview.get(), "Live preview of the selected LFO shape.");

    // The row index must mean the same target here as in the constructor, which takes labels and
    // parameter ids from bandstrip::targets.
    for (int r = 0; r < numTargets; ++r)
    {
        // Turned into a juce::String once, so that the three texts below can be put together with
        // +.
        const juce::String description = targetHelp[r];
        out.set(&depthKnobs[r], description + " DEPTH knob - right-click to assign MIDI CC.");
        out.set(&phaseKnobs[r], description
                                    + " PHASE knob (this target's own phase offset within the LFO cycle) - "
                                      "right-click to assign MIDI CC.");
        // The range and the two notations repeat what parseMultText accepts, so a change there
        // needs a change here. MIDI is not mentioned because these fields have no right-click
        // listener.
        out.set(&multFields[r], description
                                    + " MULT field - rate multiplier for this target only, 0-64x this LFO's "
                                      "rate (0 = no modulation). Type a decimal (\"0.25\") or a fraction "
                                      "(\"1/4\").");
    }
}
