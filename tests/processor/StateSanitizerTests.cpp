// Repair of loaded parameter trees: legacy divisions and crossovers, value-less children, values
// that are not numbers, and the parameters a preset lacks.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"
#include "support/ExpectedParameters.h"

namespace
{

// One child of a test tree. The value keeps the type it is given, so a case can hold an int, a
// double or text, and { id, {} } makes a child without a value.
struct Child
{
    std::string id;
    juce::var value; // void: the child has no value
};

// Adds a PARAM child for each entry in the order given, keeping duplicate ids and unknown ids,
// since several tests depend on both.
juce::ValueTree treeOf(const std::vector<Child>& children)
{
    juce::ValueTree tree("Parameters");
    for (const auto& child : children)
    {
        juce::ValueTree param("PARAM");
        param.setProperty("id", juce::String(child.id), nullptr);
        // The property is left out rather than set to void, so that hasProperty("value") is false
        // for such a child.
        if (!child.value.isVoid())
            param.setProperty("value", child.value, nullptr);
        tree.appendChild(param, nullptr);
    }
    return tree;
}

// Every child as "id" or "id=value", in child order; other types as "Type:id".
std::vector<std::string> listOf(const juce::ValueTree& tree)
{
    // The text also shows who wrote a value: an int from the test prints as "600", while a double
    // written by the repair prints as "63.0". Changing 600 to 600.0 in a test therefore changes
    // its expected list.
    std::vector<std::string> list;
    for (const auto& child : tree)
    {
        auto entry = child.hasType("PARAM") ? std::string() : child.getType().toString().toStdString() + ":";
        entry += child.getProperty("id").toString().toStdString();
        if (child.hasProperty("value"))
            entry += "=" + child.getProperty("value").toString().toStdString();
        list.push_back(entry);
    }
    return list;
}

// Finds the first child with this exact id, whatever its type. If there is none, the result is
// void, which reads as 0.0 when cast to double, so a missing child fails the comparisons that
// expect a non-zero number.
juce::var valueOf(const juce::ValueTree& tree, const std::string& id)
{
    return tree.getChildWithProperty("id", juce::String(id)).getProperty("value");
}

// Googletest builds a new fixture, and so a new processor, for each TEST_F, so no test sees
// parameter state left by another. The migration needs no processor, which is why its tests use
// plain TEST.
class StateSanitizer : public testing::Test
{
protected:
    // Repairs the tree in place. The default of false stands for state loaded from the host; true
    // stands for a preset, whose missing parameters are appended.
    void sanitize(juce::ValueTree& tree, bool fillMissing = false)
    {
        MottleweftAudioProcessor::sanitizeLoadedState(tree, processor.apvts, fillMissing);
    }

    MottleweftAudioProcessor processor;
};

TEST(LegacyDivisions, BecomeOneOverTheTablesDenominator)
{
    struct Case
    {
        juce::var legacy;
        double denominator;
    };
    // The legacy value is an index into the denominators 1, 2, 4, 6, 8, 12, 16, 24. Halves round
    // to even: 3.5 becomes index 4 and gives 8, while 2.5 becomes index 2 and gives 4. Finite
    // values are then held to 0 to 7, so 9 and "1e30" give 24 and -1 gives 1. Text is read by its
    // leading number, so " 5 beats" is index 5 and gives 12. No value, "abc" and anything not
    // finite give index 0; "inf" and "1e999" must not end up at 24.
    const Case cases[] = {
        { 3.5, 8 },         { 2.5, 4 },    { 0.5, 1 },         { 1.5, 4 },     { 6.5, 16 },
        { 4.4999, 8 },      { 0, 1 },      { 7, 24 },          { -1, 1 },      { 9, 24 },
        { juce::var(), 1 }, { "3", 6 },    { " 5 beats", 12 }, { "abc", 1 },   { "nan", 1 },
        { "inf", 1 },       { "-inf", 1 }, { "1e30", 24 },     { "-1e30", 1 }, { "1e999", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE("legacy value " + c.legacy.toString().toStdString());
        auto tree = treeOf({ { "bandGain0", 1.0 }, { "grainDiv0", c.legacy } });
        MottleweftAudioProcessor::migrateLegacyDivParams(tree);

        // Three children means that the legacy child is gone and its numerator and denominator
        // were appended after bandGain0. It is an ASSERT because the checks below index these
        // children.
        ASSERT_EQ(tree.getNumChildren(), 3);
        EXPECT_EQ(tree.getChild(0).getProperty("id"), juce::var("bandGain0"));
        EXPECT_EQ(tree.getChild(1).getProperty("id"), juce::var("grainSyncNum0"));
        EXPECT_EQ(tree.getChild(2).getProperty("id"), juce::var("grainSyncDen0"));
        // EXPECT_EQ on the cast value would also pass for the text "1.0", so the stored type is
        // checked separately.
        EXPECT_TRUE(tree.getChild(1).getProperty("value").isDouble());
        EXPECT_TRUE(tree.getChild(2).getProperty("value").isDouble());
        EXPECT_EQ((double) tree.getChild(1).getProperty("value"), 1.0);
        EXPECT_EQ((double) tree.getChild(2).getProperty("value"), c.denominator);
    }
}

TEST(LegacyDivisions, AnExistingSyncChildWinsAndTheLegacyChildGoesAnyway)
{
    // One child of the pair is enough to stop the migration: gateSyncDen2 exists, so no
    // gateSyncNum2 is added for it. grainSyncNum3 counts as existing even without a value, and the
    // migration leaves it without one.
    auto tree =
        treeOf({ { "gateDiv2", 4 }, { "gateSyncDen2", 3 }, { "grainDiv3", 4 }, { "grainSyncNum3", {} } });
    MottleweftAudioProcessor::migrateLegacyDivParams(tree);
    EXPECT_EQ(listOf(tree), (std::vector<std::string>{ "gateSyncDen2=3", "grainSyncNum3" }));
}

TEST(LegacyDivisions, OnlyTheFirstOfTwoChildrenIsMigrated)
{
    // The first child, index 1, gives denominator 2 and is removed. The second stays as an
    // ordinary unknown child and does not overwrite the pair.
    auto tree = treeOf({ { "lfoDiv1", 1 }, { "lfoDiv1", 5 } });
    MottleweftAudioProcessor::migrateLegacyDivParams(tree);
    EXPECT_EQ(listOf(tree), (std::vector<std::string>{ "lfoDiv1=5", "lfoSyncNum1=1.0", "lfoSyncDen1=2.0" }));
}

TEST(LegacyDivisions, AppendInBandOrderThenGrainGateLfo)
{
    // The order of the input does not matter: band 0 gives grain, gate, lfo, and then band 1
    // follows. Ids are case-sensitive and bands run from 0 to 3, so GrainDiv2 and grainDiv4 are
    // left alone.
    auto tree = treeOf({ { "lfoDiv0", 2 },
                         { "grainDiv1", 3 },
                         { "gateDiv0", 1 },
                         { "grainDiv0", 0 },
                         { "GrainDiv2", 0 },
                         { "grainDiv4", 0 } });
    MottleweftAudioProcessor::migrateLegacyDivParams(tree);
    EXPECT_EQ(listOf(tree), (std::vector<std::string>{
                                "GrainDiv2=0", "grainDiv4=0", "grainSyncNum0=1.0", "grainSyncDen0=1.0",
                                "gateSyncNum0=1.0", "gateSyncDen0=2.0", "lfoSyncNum0=1.0", "lfoSyncDen0=4.0",
                                "grainSyncNum1=1.0", "grainSyncDen1=6.0" }));
}

TEST_F(StateSanitizer, CrossoversGiveTheWorkedExamplesExactly)
{
    struct Case
    {
        double crossovers[3];
        double centres[4];
        double widths[4];
    };
    // The band edges are 20, the three crossovers and 20000. A centre is the square root of low x
    // high, rounded to a whole number; a width is (high - low) x 50 / centre, rounded to a tenth
    // and held to 0.1 to 100. The rounded centre is the divisor: for 200 to 1000, 800 x 50 / 447
    // gives 89.5, where the unrounded 447.21 would give 89.4. Equal crossovers span nothing and
    // get the minimum of 0.1.
    const Case cases[] = {
        { { 200, 1000, 5000 }, { 63, 447, 2236, 10000 }, { 100.0, 89.5, 89.4, 75.0 } },
        { { 100, 100, 100 }, { 45, 100, 100, 1414 }, { 88.9, 0.1, 0.1, 100.0 } },
        // Centres round halves to even: sqrt(20 x 90.3125) is exactly 42.5.
        { { 90.3125, 1000, 5000 }, { 42, 301, 2236, 10000 }, { 83.7, 100.0, 89.4, 75.0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE("crossovers " + std::to_string(c.crossovers[0]));
        auto tree = treeOf({ { "bandGain0", 0.0 },
                             { "crossover1", c.crossovers[0] },
                             { "crossover2", c.crossovers[1] },
                             { "crossover3", c.crossovers[2] } });
        sanitize(tree);

        std::vector<std::string> ids;
        for (const auto& child : tree)
            ids.push_back(child.getProperty("id").toString().toStdString());
        // The crossovers are gone, and each band's centre is appended directly before its width.
        EXPECT_EQ(ids, (std::vector<std::string>{ "bandGain0", "bandCenter0", "bandWidth0", "bandCenter1",
                                                  "bandWidth1", "bandCenter2", "bandWidth2", "bandCenter3",
                                                  "bandWidth3" }));

        for (int band = 0; band < 4; ++band)
        {
            SCOPED_TRACE("band " + std::to_string(band));
            // Compared exactly, so a result that is off by one bit fails.
            EXPECT_EQ((double) valueOf(tree, "bandCenter" + std::to_string(band)), c.centres[band]);
            EXPECT_EQ((double) valueOf(tree, "bandWidth" + std::to_string(band)), c.widths[band]);
        }
    }
}

TEST_F(StateSanitizer, CrossoverWidthsRoundHalvesAwayFromZero)
{
    // Band 1 spans 100 to 105 Hz around its own centre of 1000 Hz: 5 x 50 / 1000 = 0.25 -> 0.3.
    auto tree = treeOf(
        { { "bandCenter1", 1000 }, { "crossover1", 100 }, { "crossover2", 105 }, { "crossover3", 5000 } });
    sanitize(tree);
    // Rounding halves to even, as the centres do, would give 0.2 here.
    EXPECT_EQ((double) valueOf(tree, "bandWidth1"), 0.3);
}

TEST_F(StateSanitizer, CrossoversKeepExistingCentresAndWidths)
{
    // Usable values are kept, and an existing centre is used for the width: 800 x 50 / 600 gives
    // 66.7. Centres without a value or with "nan" are filled in where they stand. bandCenter3 gets
    // 10000 from the crossovers and not its default of 12000, so the conversion has to come before
    // the repair with defaults.
    auto tree = treeOf({ { "bandCenter1", 600 },
                         { "bandWidth2", 12 },
                         { "bandCenter0", {} },
                         { "bandCenter3", "nan" },
                         { "crossover1", 200 },
                         { "crossover2", 1000 },
                         { "crossover3", 5000 } });
    sanitize(tree);

    EXPECT_EQ(listOf(tree),
              (std::vector<std::string>{ "bandCenter1=600", "bandWidth2=12", "bandCenter0=63.0",
                                         "bandCenter3=10000.0", "bandWidth0=100.0", "bandWidth1=66.7",
                                         "bandCenter2=2236.0", "bandWidth3=75.0" }));
}

TEST_F(StateSanitizer, IncompleteOrNonFiniteCrossoversAreOnlyRemoved)
{
    // All three crossovers must be present with finite values, or no band child is made. In the
    // last case the capital letter makes Crossover1 a different id, so the set is incomplete and
    // that child stays.
    const std::vector<std::vector<Child>> cases = {
        { { "crossover1", 200 }, { "crossover2", 1000 } },
        { { "crossover1", 200 }, { "crossover2", 1000 }, { "crossover3", {} } },
        { { "crossover1", 200 }, { "crossover2", "nan" }, { "crossover3", 5000 } },
        { { "crossover1", "-inf" }, { "crossover2", 1000 }, { "crossover3", "1e999" } },
        { { "crossover3", 5000 }, { "Crossover1", 200 }, { "crossover2", 1000 } },
    };

    for (size_t index = 0; index < cases.size(); ++index)
    {
        SCOPED_TRACE("case " + std::to_string(index));
        const auto& children = cases[index];
        auto withGain = children;
        withGain.insert(withGain.begin(), { "bandGain0", 1.0 });
        auto tree = treeOf(withGain);
        sanitize(tree);

        std::vector<std::string> expectedList{ "bandGain0=1.0" };
        for (const auto& child : children)
            if (child.id == "Crossover1")
                expectedList.push_back("Crossover1=200");
        EXPECT_EQ(listOf(tree), expectedList);
    }
}

TEST_F(StateSanitizer, ExtremeCrossoversStillGiveBandsInRange)
{
    // The values are out of order and their products overflow: 1e300 x 1e308 is infinite, and a
    // negative product has no real square root. The range checks below also fail for NaN, since
    // its comparisons are false.
    auto tree = treeOf({ { "crossover1", 1e300 }, { "crossover2", -1e300 }, { "crossover3", 1e308 } });
    sanitize(tree);

    for (int band = 0; band < 4; ++band)
    {
        const auto centre = (double) valueOf(tree, "bandCenter" + std::to_string(band));
        const auto width = (double) valueOf(tree, "bandWidth" + std::to_string(band));
        EXPECT_TRUE(centre >= 20.0 && centre <= 20000.0) << centre;
        EXPECT_TRUE(width >= 0.1 && width <= 100.0) << width;
    }
}

TEST_F(StateSanitizer, ValuelessAndNonFiniteChildrenGetTheirParametersDefault)
{
    // Only ids that match a parameter exactly can be given a default, so BandGain2 and
    // noSuchParameter stay as they are. Being out of range is no reason for repair: 500 is kept.
    // So is "abc", which is not a number but does not read as a non-finite one either.
    auto tree = treeOf({ { "bandGain2", {} },
                         { "BandGain2", {} },
                         { "noSuchParameter", {} },
                         { "bandCenter3", {} },
                         { "grainSyncDen1", {} },
                         { "limiterOn", {} },
                         { "lfoM_gph2", {} },
                         { "bandGain1", 500 },
                         { "masterOut", "nan" },
                         { "dryIn", "-inf" },
                         { "masterMix", " INF" },
                         { "grainSize0", "1e999" },
                         { "lfoRate0", "abc" },
                         { "noSuchParameter", "nan" } });
    // For children of another type, a non-finite value is replaced but a missing one is not added.
    tree.appendChild(juce::ValueTree("Meta", { { "id", "gateDepth0" }, { "value", "nan" } }), nullptr);
    tree.appendChild(juce::ValueTree("Meta", { { "id", "gateDepth1" } }), nullptr);

    sanitize(tree);

    EXPECT_EQ(listOf(tree),
              (std::vector<std::string>{ "bandGain2=0.0", "BandGain2", "noSuchParameter",
                                         "bandCenter3=12000.0", "grainSyncDen1=4.0", "limiterOn=1.0",
                                         "lfoM_gph2=1.0", "bandGain1=500", "masterOut=0.0", "dryIn=0.0",
                                         "masterMix=1.0", "grainSize0=80.0", "lfoRate0=abc",
                                         "noSuchParameter=nan", "Meta:gateDepth0=1.0", "Meta:gateDepth1" }));
}

// The framework's number reader overflows on such texts; what reads them afterwards (the parameter
// tree, the editor's scale) must be given the number instead. Values of ordinary text, and
// properties nothing reads as floating-point numbers, stay as they are.
TEST_F(StateSanitizer, NumbersTheFrameworkCannotReadBecomeTheNumbersTheyStandFor)
{
    // An exponent too negative gives 0, and one too large gives an infinity, which then becomes
    // the default as any non-finite value does. "2.5e0000000001" has a long exponent that is
    // merely 1, so its text is kept.
    auto tree = treeOf({ { "bandGain1", "1e-99999999999" },
                         { "masterOut", "-1e99999999999" },
                         { "bandGain2", "2.5e0000000001" },
                         { "lfoRate0", " 7.5 Hz" },
                         { "noSuchParameter", "1e99999999999" } });
    // This case tells the two repairs apart: the result must be 0.0, the number the text stands
    // for, and not gateDepth0's default of 1.0.
    tree.appendChild(juce::ValueTree("Meta", { { "id", "gateDepth0" }, { "value", "5e-99999999999" } }),
                     nullptr);
    tree.setProperty("uiScale", "1e99999999999", nullptr);
    tree.setProperty("uiGateExpanded", "1e99999999999", nullptr);
    tree.setProperty("note", "1e99999999999", nullptr);

    sanitize(tree);

    EXPECT_EQ(listOf(tree),
              (std::vector<std::string>{ "bandGain1=0.0", "masterOut=0.0", "bandGain2=2.5e0000000001",
                                         "lfoRate0= 7.5 Hz", "noSuchParameter=1e99999999999",
                                         "Meta:gateDepth0=0.0" }));

    const auto& scale = tree.getProperty("uiScale");
    // The root property becomes the infinity itself, as a double; unlike a parameter, it gets no
    // default here.
    EXPECT_TRUE(scale.isDouble() && std::isinf((double) scale));
    // Section flags are read as integers, which the framework reads with the C library's atoi.
    EXPECT_EQ(tree.getProperty("uiGateExpanded").toString(), "1e99999999999");
    EXPECT_EQ(tree.getProperty("note").toString(), "1e99999999999");
}

TEST_F(StateSanitizer, MissingParametersAreAppendedOnlyForPresetsInHostOrder)
{
    // The table has 244 rows, which is where the counts below come from: 243 without masterOut,
    // and 242 without the two ids that the sparse tree holds. A new parameter changes all of them.
    const auto table = expected::hostOrder();
    std::vector<Child> allButMasterOut;
    for (const auto& row : table)
        if (row.id != "masterOut")
            allButMasterOut.push_back({ row.id, 0.5 });

    auto hostState = treeOf(allButMasterOut);
    sanitize(hostState, false);
    EXPECT_EQ(hostState.getNumChildren(), 243);
    EXPECT_FALSE(hostState.getChildWithProperty("id", "masterOut").isValid());

    auto preset = treeOf(allButMasterOut);
    sanitize(preset, true);
    ASSERT_EQ(preset.getNumChildren(), 244);
    EXPECT_EQ(listOf(preset).back(), "masterOut=0.0");

    // A child of another type does not count as the parameter's child.
    auto sparse = treeOf({ { "grainMix2", 0.5 }, { "bandCenter0", 100 } });
    sparse.appendChild(juce::ValueTree("Meta", { { "id", "bandWidth0" } }), nullptr);
    sanitize(sparse, true);
    ASSERT_EQ(sparse.getNumChildren(), 3 + 242);
    size_t appended = 3;
    for (const auto& row : table)
    {
        if (row.id == "grainMix2" || row.id == "bandCenter0")
            continue;
        SCOPED_TRACE(row.id);
        // The index moves on only for rows that were not skipped, so the appended children must
        // follow the table's order without gaps. bandWidth0 is among them despite the Meta child
        // with that id.
        const auto child = sparse.getChild((int) appended++);
        EXPECT_TRUE(child.hasType("PARAM"));
        EXPECT_EQ(child.getProperty("id").toString().toStdString(), row.id);
        // The value is narrowed to float before the comparison, which allows a few units in the
        // last place.
        EXPECT_FLOAT_EQ((float) (double) child.getProperty("value"), row.row.defaultValue);
    }
}

TEST_F(StateSanitizer, AppendedChildrenComeDivisionsThenBandsThenMissingParameters)
{
    // The legacy and crossover children are mixed on purpose: the order of the result must come
    // from the order of the repair steps and not from the input.
    auto tree = treeOf({ { "gateDiv1", 2 },
                         { "crossover1", 200 },
                         { "crossover2", 1000 },
                         { "crossover3", 5000 },
                         { "lfoDiv0", 5 },
                         { "bandGain0", 1.0 } });
    sanitize(tree, true);

    std::vector<std::string> want{ "bandGain0", "lfoSyncNum0", "lfoSyncDen0", "gateSyncNum1",
                                   "gateSyncDen1" };
    for (int band = 0; band < 4; ++band)
    {
        want.push_back("bandCenter" + std::to_string(band));
        want.push_back("bandWidth" + std::to_string(band));
    }
    // Parameters that the earlier steps already appended must not appear a second time.
    for (const auto& row : expected::hostOrder())
        if (std::find(want.begin(), want.end(), row.id) == want.end())
            want.push_back(row.id);

    std::vector<std::string> ids;
    for (const auto& child : tree)
        ids.push_back(child.getProperty("id").toString().toStdString());
    EXPECT_EQ(ids, want);
    EXPECT_EQ((double) valueOf(tree, "lfoSyncDen0"), 12.0);
    EXPECT_EQ((double) valueOf(tree, "gateSyncDen1"), 4.0);
}

// A tree without an object is handed back as it came, not replaced by a fresh one that the caller
// would then load: with the parameters filled in, that would be a reset to the defaults.
TEST_F(StateSanitizer, AnInvalidTreeStaysInvalid)
{
    juce::ValueTree tree;
    sanitize(tree, true);
    EXPECT_FALSE(tree.isValid());
    MottleweftAudioProcessor::migrateLegacyDivParams(tree);
    EXPECT_FALSE(tree.isValid());
}

} // namespace
