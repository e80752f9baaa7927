// The parameter layout against the documented table, row by row, plus the pointer table that the
// audio thread reads parameters through.

#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "support/ExpectedParameters.h"

namespace
{

// Builds a fresh processor for each test and compares its parameters with expectations held
// outside it. One test walks the host's list and expected::hostOrder() side by side, first on what
// all parameters share and then by kind through a downcast, with expectRange covering the float
// ranges. The others pin chosen indices by literal id, check what the middle of travel maps to,
// and compare the id behind each pointer in processor.params with the name it is stored under. No
// test changes a parameter, so their order does not matter.
class ParameterLayoutTest : public testing::Test
{
protected:
    MottleweftAudioProcessor processor;
};

// Compares exactly, without tolerance, so range and table must hold the very same floats. The
// checks are EXPECT and not ASSERT, so one failure still lets the remaining fields report theirs.
void expectRange(const juce::NormalisableRange<float>& range, const expected::Parameter& row)
{
    EXPECT_EQ(range.start, row.start);
    EXPECT_EQ(range.end, row.end);
    EXPECT_EQ(range.interval, row.interval);
    EXPECT_EQ(range.skew, row.skew);
    // A symmetric skew bends the range outwards from its middle, so the same skew factor would
    // give other values along the travel even though the four numbers above agree.
    EXPECT_FALSE(range.symmetricSkew);
}

TEST_F(ParameterLayoutTest, EveryParameterMatchesTheTableInHostOrder)
{
    const auto table = expected::hostOrder();
    const auto& parameters = processor.getParameters();
    // One index serves both lists and the loop ends with the table, so without these two checks a
    // surplus parameter at the end would go unnoticed.
    ASSERT_EQ(parameters.size(), 244);
    ASSERT_EQ(table.size(), 244u);

    for (size_t index = 0; index < table.size(); ++index)
    {
        const auto& want = table[index];
        // The same assertions run once per row, so the trace is what tells which parameter failed.
        SCOPED_TRACE("host index " + std::to_string(index) + " " + want.id);

        // The host's list holds base class pointers, while the id belongs to the ranged class. A
        // failed cast gives null and the ASSERT ends the whole test there, leaving later rows
        // unchecked.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameters[(int) index]);
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->getParameterID(), juce::String(want.id));
        // The argument is the longest name wanted; 1024 is there so that no name is cut before the
        // comparison.
        EXPECT_EQ(ranged->getName(1024), juce::String(want.name));
        EXPECT_EQ(ranged->getLabel(), juce::String());
        EXPECT_EQ(ranged->getVersionHint(), 0);
        EXPECT_TRUE(ranged->isAutomatable());
        EXPECT_FALSE(ranged->isMetaParameter());
        EXPECT_EQ(ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        // Each parameter class offers its range and value in its own form, so every kind needs its
        // own cast. A row marked Float whose parameter is really a Bool stops at the null check
        // instead of comparing unrelated values.
        switch (want.row.kind)
        {
            case expected::Kind::Float:
            {
                auto* p = dynamic_cast<juce::AudioParameterFloat*>(ranged);
                ASSERT_NE(p, nullptr);
                expectRange(p->range, want.row);
                // Allows four units in the last place, unlike the exact range checks.
                EXPECT_FLOAT_EQ(p->get(), want.row.defaultValue);
                break;
            }
            case expected::Kind::Bool:
            {
                auto* p = dynamic_cast<juce::AudioParameterBool*>(ranged);
                ASSERT_NE(p, nullptr);
                // The table keeps every default as a float, so for a switch 0.0 means off and
                // anything else means on.
                EXPECT_EQ(p->get(), want.row.defaultValue != 0.0f);
                break;
            }
            case expected::Kind::Int:
            {
                auto* p = dynamic_cast<juce::AudioParameterInt*>(ranged);
                ASSERT_NE(p, nullptr);
                // The end of this range is the highest value the parameter can take, not one past
                // it, so it is compared with the row's end without adding one.
                EXPECT_EQ(p->getRange().getStart(), (int) want.row.start);
                EXPECT_EQ(p->getRange().getEnd(), (int) want.row.end);
                EXPECT_EQ(p->get(), (int) want.row.defaultValue);
                break;
            }
            case expected::Kind::Choice:
            {
                auto* p = dynamic_cast<juce::AudioParameterChoice*>(ranged);
                ASSERT_NE(p, nullptr);
                ASSERT_EQ(p->choices.size(), 6);
                // A choice is held as an index, so the order of the names matters as much as their
                // spelling: swapping two would make the same index select another shape.
                for (int i = 0; i < 6; ++i)
                    EXPECT_EQ(p->choices[i], juce::String(expected::shapeNames[i]));
                EXPECT_EQ(p->getIndex(), (int) want.row.defaultValue);
                break;
            }
        }
    }
}

// Uses literal indices and not expected::hostOrder(), so a mistake in building that table cannot
// hide here. With 60 parameters per band, band 3 starts at 3 * 60 = 180, and the four shared ones
// fill 240 to 243.
TEST_F(ParameterLayoutTest, DocumentedLandmarksSitWhereTheHostExpectsThem)
{
    const auto& parameters = processor.getParameters();
    auto idAt = [&](int index)
    { return dynamic_cast<juce::RangedAudioParameter*>(parameters[index])->getParameterID(); };

    EXPECT_EQ(idAt(0), "bandCenter0");
    EXPECT_EQ(parameters[0]->getName(100), "Low Center");
    // The gph entries are pinned together with the neighbour before them because their place
    // differs: lfoD_gph0 follows a sct entry, while lfoM_gph0 follows a den entry.
    EXPECT_EQ(idAt(40), "lfoD_gph0");
    EXPECT_EQ(idAt(39), "lfoP_sct0");
    EXPECT_EQ(idAt(57), "lfoM_gph0");
    EXPECT_EQ(idAt(56), "lfoM_den0");
    EXPECT_EQ(idAt(180), "bandCenter3");
    EXPECT_EQ(parameters[180]->getName(100), "High Center");
    EXPECT_EQ(idAt(243), "limiterOn");
    EXPECT_EQ(parameters[243]->getName(100), "Limiter On");
}

// Asks the parameters only to convert positions and sets none, so the result does not depend on
// their current values.
TEST_F(ParameterLayoutTest, MiddleOfTravelGivesTheDocumentedValues)
{
    for (int band = 0; band < 4; ++band)
    {
        SCOPED_TRACE(band);
        auto* density = processor.params.grainDensity[(size_t) band];
        EXPECT_NEAR(density->convertFrom0to1(0.5f), 30.0f, 0.01f);

        for (auto* multiplier : { processor.params.lfoM_ctr[(size_t) band], processor.params.lfoM_gph[(size_t) band],
                                  processor.params.lfoM_drv[(size_t) band] })
        {
            // Checked in both directions, so a pair of conversions that are not each other's
            // inverse fails even if one of them is right.
            EXPECT_NEAR(multiplier->convertFrom0to1(0.5f), 1.0f, 1.0e-3f);
            EXPECT_NEAR(multiplier->convertTo0to1(1.0f), 0.5f, 1.0e-5f);
        }
    }
}

TEST_F(ParameterLayoutTest, PointerTablePointsAtTheParameterOfEachId)
{
    const auto& p = processor.params;
    // A null pointer becomes a readable text that matches no id, so an unfilled entry fails the
    // comparison instead of crashing the test.
    auto idOf = [](const juce::RangedAudioParameter* parameter)
    { return parameter == nullptr ? juce::String("<null>") : parameter->getParameterID(); };

    for (int band = 0; band < 4; ++band)
    {
        const auto b = (size_t) band;
        // Pairs each pointer with its id less the band number, so a pointer taken from a
        // neighbouring band or parameter shows up: for band 2, gateOn must lead to "gateOn2".
        const std::pair<const juce::RangedAudioParameter*, const char*> entries[] = {
            { p.bandCenter[b], "bandCenter" },     { p.bandWidth[b], "bandWidth" },
            { p.bandEnabled[b], "bandEnabled" },   { p.bandGain[b], "bandGain" },
            { p.grainSize[b], "grainSize" },       { p.grainDensity[b], "grainDensity" },
            { p.grainScatter[b], "grainScatter" }, { p.grainPitch[b], "grainPitch" },
            { p.grainPitchSpread[b], "grainPitchSpread" }, { p.grainDrive[b], "grainDrive" },
            { p.grainMix[b], "grainMix" },         { p.grainRevProb[b], "grainRevProb" },
            { p.grainFreeze[b], "grainFreeze" },   { p.grainSync[b], "grainSync" },
            { p.grainSyncNum[b], "grainSyncNum" }, { p.grainSyncDen[b], "grainSyncDen" },
            { p.gateOn[b], "gateOn" },             { p.gateDepth[b], "gateDepth" },
            { p.gateAttack[b], "gateAttack" },     { p.gateRelease[b], "gateRelease" },
            { p.gatePhase[b], "gatePhase" },       { p.gateSyncNum[b], "gateSyncNum" },
            { p.gateSyncDen[b], "gateSyncDen" },   { p.feedbackAmt[b], "feedbackAmt" },
            { p.lfoOn[b], "lfoOn" },               { p.lfoRate[b], "lfoRate" },
            { p.lfoShape[b], "lfoShape" },         { p.lfoSync[b], "lfoSync" },
            { p.lfoSyncNum[b], "lfoSyncNum" },     { p.lfoSyncDen[b], "lfoSyncDen" },
            { p.lfoD_ctr[b], "lfoD_ctr" },         { p.lfoP_ctr[b], "lfoP_ctr" },
            { p.lfoD_wid[b], "lfoD_wid" },         { p.lfoP_wid[b], "lfoP_wid" },
            { p.lfoD_mix[b], "lfoD_mix" },         { p.lfoP_mix[b], "lfoP_mix" },
            { p.lfoD_pit[b], "lfoD_pit" },         { p.lfoP_pit[b], "lfoP_pit" },
            { p.lfoD_sct[b], "lfoD_sct" },         { p.lfoP_sct[b], "lfoP_sct" },
            { p.lfoD_gph[b], "lfoD_gph" },         { p.lfoP_gph[b], "lfoP_gph" },
            { p.lfoD_siz[b], "lfoD_siz" },         { p.lfoP_siz[b], "lfoP_siz" },
            { p.lfoD_den[b], "lfoD_den" },         { p.lfoP_den[b], "lfoP_den" },
            { p.lfoD_rev[b], "lfoD_rev" },         { p.lfoP_rev[b], "lfoP_rev" },
            { p.lfoD_drv[b], "lfoD_drv" },         { p.lfoP_drv[b], "lfoP_drv" },
            { p.lfoM_ctr[b], "lfoM_ctr" },         { p.lfoM_wid[b], "lfoM_wid" },
            { p.lfoM_mix[b], "lfoM_mix" },         { p.lfoM_pit[b], "lfoM_pit" },
            { p.lfoM_sct[b], "lfoM_sct" },         { p.lfoM_siz[b], "lfoM_siz" },
            { p.lfoM_den[b], "lfoM_den" },         { p.lfoM_gph[b], "lfoM_gph" },
            { p.lfoM_rev[b], "lfoM_rev" },         { p.lfoM_drv[b], "lfoM_drv" },
        };
        // Guards the list itself: 4 * 60 entries and the four shared ones below make up the 244
        // parameters of the layout.
        ASSERT_EQ(std::size(entries), 60u);
        for (const auto& [parameter, base] : entries)
            EXPECT_EQ(idOf(parameter), juce::String(base) + juce::String(band));
    }

    // The shared parameters carry no band number in their ids.
    EXPECT_EQ(idOf(p.dryIn), "dryIn");
    EXPECT_EQ(idOf(p.masterMix), "masterMix");
    EXPECT_EQ(idOf(p.masterOut), "masterOut");
    EXPECT_EQ(idOf(p.limiterOn), "limiterOn");
}

} // namespace
