/*
 * Binds references to a strip's private members once, at construction, so that a test reads the
 * strip's present state and acts on its real controls. The methods go through the stored strip
 * instead, and look at its lists or open its menu at the time of the call. The strip owns
 * everything reached from here and must outlive the access object.
 */
#pragma once

// The tests' view into a band strip: references to its controls and state, by the names the strip
// gives them. The strip declares this struct its friend; nothing else uses it.

#include "editor/controls/BandStrip.h"

struct BandStripTestAccess
{
    // A reference can be bound only in this list, so a new member needs an entry here as well as
    // its declaration below. `shapePreview` is the one entry that is dereferenced: the strip must
    // already have created that display, and must not replace it while this object is in use.
    explicit BandStripTestAccess(BandStrip& s)
        : bandLabel(s.bandLabel)
        , powerButton(s.powerButton)
        , centerKnob(s.centerKnob)
        , widthKnob(s.widthKnob)
        , centerLabel(s.centerLabel)
        , widthLabel(s.widthLabel)
        , coreKnobs(s.coreKnobs)
        , coreLabels(s.coreLabels)
        , freezeButton(s.freezeButton)
        , grainSyncButton(s.grainSyncButton)
        , grainDivNum(s.grainDivNum)
        , grainDivDen(s.grainDivDen)
        , grainDivSlash(s.grainDivSlash)
        , grainDivLabel(s.grainDivLabel)
        , gateTitle(s.gateTitle)
        , gateButton(s.gateButton)
        , gateKnobs(s.gateKnobs)
        , gateLabels(s.gateLabels)
        , gateDivNum(s.gateDivNum)
        , gateDivDen(s.gateDivDen)
        , gateDivSlash(s.gateDivSlash)
        , gateDivLabel(s.gateDivLabel)
        , lfoTitle(s.lfoTitle)
        , shapePreview(*s.shapePreview)
        , lfoRateSlider(s.lfoRateSlider)
        , lfoRateLabel(s.lfoRateLabel)
        , lfoOnButton(s.lfoOnButton)
        , lfoSyncButton(s.lfoSyncButton)
        , shapeBox(s.shapeBox)
        , lfoDivNum(s.lfoDivNum)
        , lfoDivDen(s.lfoDivDen)
        , lfoDivSlash(s.lfoDivSlash)
        , lfoDivLabel(s.lfoDivLabel)
        , depthHeader(s.depthHeader)
        , phaseHeader(s.phaseHeader)
        , multHeader(s.multHeader)
        , depthKnobs(s.depthKnobs)
        , phaseKnobs(s.phaseKnobs)
        , multFields(s.multFields)
        , targetLabels(s.targetLabels)
        , gateBox(s.gateBox)
        , lfoBox(s.lfoBox)
        , frozen(s.frozen)
        , bandActive(s.bandActive)
        , strip(s)
    {
    }

    // The learnable controls with their parameter IDs, in registration order.
    std::vector<std::pair<juce::Slider*, juce::String>> learnable() const
    {
        // The list is a fresh copy, but its slider pointers still point into the strip; knobs
        // registered later appear only in a new call.
        std::vector<std::pair<juce::Slider*, juce::String>> result;
        for (const auto& entry : strip.learnableKnobs)
            result.emplace_back(entry.knob, entry.paramId);
        return result;
    }

    std::size_t numRightClickListeners() const { return strip.rightClickListeners.size(); }

    // Opens the division menu of a pair, as a right click on either field does.
    void showSyncDivMenu(SyncDivSlider& num, SyncDivSlider& den) { strip.showSyncDivMenu(num, den); }

    juce::Label& bandLabel;
    juce::TextButton& powerButton;
    MwKnob& centerKnob;
    MwKnob& widthKnob;
    juce::Label& centerLabel;
    juce::Label& widthLabel;
    // A reference to the whole array keeps its length in the type, so range-based loops work and a
    // length that differs from the strip's does not compile. The parentheses are needed, since C++
    // has no arrays of references.
    MwKnob (&coreKnobs)[BandStrip::numCoreKnobs];
    juce::Label (&coreLabels)[BandStrip::numCoreKnobs];
    juce::TextButton& freezeButton;
    juce::TextButton& grainSyncButton;
    SyncDivSlider& grainDivNum;
    SyncDivSlider& grainDivDen;
    juce::Label& grainDivSlash;
    juce::Label& grainDivLabel;
    juce::Label& gateTitle;
    juce::TextButton& gateButton;
    MwKnob (&gateKnobs)[BandStrip::numGateKnobs];
    juce::Label (&gateLabels)[BandStrip::numGateKnobs];
    SyncDivSlider& gateDivNum;
    SyncDivSlider& gateDivDen;
    juce::Label& gateDivSlash;
    juce::Label& gateDivLabel;
    juce::Label& lfoTitle;
    LFOShapeDisplay& shapePreview;
    juce::Slider& lfoRateSlider;
    juce::Label& lfoRateLabel;
    juce::TextButton& lfoOnButton;
    juce::TextButton& lfoSyncButton;
    juce::ComboBox& shapeBox;
    SyncDivSlider& lfoDivNum;
    SyncDivSlider& lfoDivDen;
    juce::Label& lfoDivSlash;
    juce::Label& lfoDivLabel;
    juce::Label& depthHeader;
    juce::Label& phaseHeader;
    juce::Label& multHeader;
    // This array and the three after it share one length, so a single index can run over them
    // together.
    MwKnob (&depthKnobs)[BandStrip::numTargets];
    MwKnob (&phaseKnobs)[BandStrip::numTargets];
    juce::Slider (&multFields)[BandStrip::numTargets];
    juce::Label (&targetLabels)[BandStrip::numTargets];
    // Const, so a test can check the layout but not change it; the value follows the strip's own
    // rectangle.
    const juce::Rectangle<int>& gateBox;
    const juce::Rectangle<int>& lfoBox;
    // An atomic cannot be copied, so it is reached by reference, and each read loads the flag's
    // current value.
    const std::atomic<bool>& frozen;
    const std::atomic<bool>& bandActive;

private:
    BandStrip& strip;
};
