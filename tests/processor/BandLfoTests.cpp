/*
 * Checks the per-band LFO maths against hand-worked numbers, then the stepped LFO over long runs
 * of samples. The stepping tests share one path: settings go through LfoBlock::make into a
 * constant block, and BandState::step applies that block once per sample, changing phases, held
 * random values, generators and output values in place. Starting phases are set before the block
 * is made, because make receives them too. Fixed seeds keep the random draws repeatable, so two
 * BandState objects given the same block can be compared bit for bit. The LfoTargets tests need no
 * state and call the value rules directly.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "processor/BandLfo.h"
#include "processor/LfoTargets.h"

using namespace mottleweft;

namespace
{

constexpr double fs = 48000.0;

// One band's LFO state, as the processor keeps it, with fixed generator seeds.
struct BandState
{
    float phase[numLfoTargets] {};
    float held[numLfoTargets] {};
    juce::Random random[numLfoTargets];
    float values[numLfoTargets] {};

    // Gives each target its own generator and draws its first held value, so Rand has a value to
    // output before any phase has wrapped. Two BandState objects start out identical because the
    // seeds depend on the target index alone.
    BandState()
    {
        for (int t = 0; t < numLfoTargets; ++t)
        {
            random[t].setSeed(100 + t);
            held[t] = drawLfoHeldValue(random[t]);
        }
    }

    // Advances every target by one sample. The block is read, while the four arrays carry the
    // state on to the next call.
    void step(const LfoBlock& block) { advanceLfoTargets(block, phase, held, random, values); }
};

// Builds settings with the LFO on and every target at multiplier 1 and depth 1. Sync and the phase
// offsets are left at the LfoSettings defaults, so a test that needs them must set them
// afterwards.
LfoSettings freeRunning(float rateHz, LfoShape shape)
{
    LfoSettings settings;
    settings.on = true;
    settings.rateHz = rateHz;
    settings.shapeIndex = static_cast<int>(shape);
    settings.multiplier.fill(1.0f);
    settings.depth.fill(1.0f);
    return settings;
}

} // namespace

TEST(BandLfo, ShapeValues)
{
    using Shape = float (*)(float, float);
    struct Case
    {
        const char* name;
        Shape shape;
        float p;
        float expected;
    };
    // The held value passed to every shape is 0.42, and Rand is the one expected to return it.
    // Step is checked on both sides of its edge: 0.49 still gives 1, while 0.5 already gives -1.
    const Case cases[] = {
        { "Sine", lfoShapeValue<LfoShape::sine>, 0.0f, 0.0f },
        { "Sine", lfoShapeValue<LfoShape::sine>, 0.25f, 1.0f },
        { "Sine", lfoShapeValue<LfoShape::sine>, 0.75f, -1.0f },
        { "Saw+", lfoShapeValue<LfoShape::sawUp>, 0.0f, -1.0f },
        { "Saw+", lfoShapeValue<LfoShape::sawUp>, 0.75f, 0.5f },
        { "Saw-", lfoShapeValue<LfoShape::sawDown>, 0.0f, 1.0f },
        { "Saw-", lfoShapeValue<LfoShape::sawDown>, 0.75f, -0.5f },
        { "Tri", lfoShapeValue<LfoShape::triangle>, 0.0f, -1.0f },
        { "Tri", lfoShapeValue<LfoShape::triangle>, 0.25f, 0.0f },
        { "Tri", lfoShapeValue<LfoShape::triangle>, 0.5f, 1.0f },
        { "Tri", lfoShapeValue<LfoShape::triangle>, 0.875f, -0.5f },
        { "Step", lfoShapeValue<LfoShape::step>, 0.0f, 1.0f },
        { "Step", lfoShapeValue<LfoShape::step>, 0.49f, 1.0f },
        { "Step", lfoShapeValue<LfoShape::step>, 0.5f, -1.0f },
        { "Rand", lfoShapeValue<LfoShape::random>, 0.3f, 0.42f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.name << " at " << c.p);
        EXPECT_NEAR(c.shape(c.p, 0.42f), c.expected, 1.0e-6f);
    }
}

// The shape choice reaches the per-sample step: each index gives its own curve.
TEST(BandLfo, ShapeIndexSelectsCurve)
{
    // Worked at a quarter cycle: Saw+ is 2 * 0.25 - 1 = -0.5, Saw- is its negative, and Tri
    // crosses 0 halfway up its rise. The order must follow the LfoShape indices.
    const float quarter[] = { 1.0f, -0.5f, 0.5f, 0.0f, 1.0f }; // Sine .. Step at p = 0.25
    for (int index = 0; index < numLfoShapes; ++index)
    {
        SCOPED_TRACE(index);
        auto settings = freeRunning(1.0f, static_cast<LfoShape>(index));
        BandState state;
        // Starts one increment short of a quarter, since a step moves the phase before it
        // evaluates the shape. At 1 Hz and 48 kHz that single step lands on 0.25.
        state.phase[lfoCentre] = 0.25f - 1.0f / 48000.0f;
        const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
        state.step(block);
        // Index 5 is Rand. The phase does not wrap in this step, so the value is still the one
        // drawn by the BandState constructor.
        const float expected = index < 5 ? quarter[index] : state.held[lfoCentre];
        EXPECT_NEAR(state.values[lfoCentre], expected, 1.0e-3f);
    }
}

TEST(BandLfo, RateFollowsSwitchSyncAndDivision)
{
    // Arguments are the on switch, sync, free rate, the two parts of the division, and the tempo.
    // Switched off, the rate is 0 whether or not sync is set.
    EXPECT_EQ(lfoBaseRateHz(false, false, 3.0f, 1.0f, 4.0f, 120.0f), 0.0f);
    EXPECT_EQ(lfoBaseRateHz(false, true, 3.0f, 1.0f, 4.0f, 120.0f), 0.0f);
    EXPECT_EQ(lfoBaseRateHz(true, false, 3.0f, 1.0f, 4.0f, 120.0f), 3.0f);
    EXPECT_FLOAT_EQ(lfoBaseRateHz(true, true, 3.0f, 1.0f, 4.0f, 120.0f), 2.0f); // "1/4" at 120 BPM
    EXPECT_FLOAT_EQ(lfoBaseRateHz(true, true, 3.0f, 1.0f, 8.0f, 120.0f), 4.0f);
    // 3/4 is three beats; at 90 BPM they last 2 s, hence 0.5 Hz.
    EXPECT_FLOAT_EQ(lfoBaseRateHz(true, true, 3.0f, 3.0f, 4.0f, 90.0f), 0.5f);
    // Both parts are raised to 1, and 1/1 is four beats, which last 2 s at 120 BPM.
    EXPECT_FLOAT_EQ(lfoBaseRateHz(true, true, 3.0f, 0.0f, 0.0f, 120.0f), 0.5f); // parts of at least 1
    EXPECT_FLOAT_EQ(lfoBaseRateHz(true, true, 3.0f, 1.4f, 3.6f, 120.0f), 2.0f); // nearest integers

    // A beat is a quarter note, so the length is 4 * numerator / denominator: 4 * 3 / 8 = 1.5
    // beats.
    EXPECT_FLOAT_EQ(divisionBeats(1.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(divisionBeats(3.0f, 8.0f), 1.5f);
}

TEST(BandLfo, TargetRateIsCappedAt100Hz)
{
    // The cap applies to the product of rate and multiplier: 20 * 64 = 1280 Hz becomes 100 Hz,
    // which is then divided by the sample rate to give cycles per sample.
    EXPECT_FLOAT_EQ(lfoPhaseIncrement(20.0f, 64.0f, 48000.0f), 100.0f / 48000.0f);
    EXPECT_FLOAT_EQ(lfoPhaseIncrement(1.0f, 2.5f, 48000.0f), 2.5f / 48000.0f);
    EXPECT_EQ(lfoPhaseIncrement(0.0f, 64.0f, 48000.0f), 0.0f);

    // Through the per-sample step: 20 Hz x 64 wraps 100 times a second, 20 Hz x 2 forty times.
    auto settings = freeRunning(20.0f, LfoShape::sawUp);
    settings.multiplier[lfoCentre] = 64.0f;
    settings.multiplier[lfoWidth] = 2.0f;
    BandState state;
    const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
    // These arrays have two slots, so the loop relies on lfoCentre and lfoWidth being targets 0
    // and 1.
    int wraps[2] = {};
    float previous[2] = {};
    for (int i = 0; i < 48000; ++i)
    {
        state.step(block);
        for (int t = 0; t < 2; ++t)
        {
            // A rising saw falls only where its phase wraps. The first sample counts as a fall
            // too, since the saw starts near -1 and previous starts at 0; the tolerance of one
            // wrap covers that.
            wraps[t] += state.values[t] < previous[t] ? 1 : 0;
            previous[t] = state.values[t];
        }
    }
    EXPECT_NEAR(wraps[lfoCentre], 100, 1);
    EXPECT_NEAR(wraps[lfoWidth], 40, 1);
}

TEST(BandLfo, SawFollowsPhaseAndOffset)
{
    auto settings = freeRunning(1.0f, LfoShape::sawUp);
    settings.phaseOffset[lfoWidth] = 0.25f;
    settings.phaseOffset[lfoMix] = 0.9f;
    BandState state;
    const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
    const auto frac = [](double x) { return x - std::floor(x); };
    // Counting from 1 makes i the number of steps taken, so the ideal phase after step i is i /
    // fs.
    for (int i = 1; i <= 48000; ++i)
    {
        state.step(block);
        if (i % 4800 != 0)
            continue;
        SCOPED_TRACE(i);
        // The phase is a float sum of 1/48000 steps: after a second it has drifted by well under
        // a thousandth of a cycle.
        const double phase = state.phase[lfoCentre];
        // Both sides are shifted by 1.0e-4 before wrapping. At i = 48000 the ideal phase is 0
        // while the summed one may be just below 1; without the shift they would appear almost a
        // full cycle apart.
        EXPECT_NEAR(frac(phase + 1.0e-4), frac(double(i) / fs + 1.0e-4), 1.0e-3);
        // The values are compared with the phase actually reached, so drift does not count and the
        // tolerance can be tight. At phase 0.2 the centre gives -0.6, the width 2 * 0.45 - 1 =
        // -0.1, and the mix wraps from 1.1 to 0.1 and gives -0.8.
        EXPECT_NEAR(state.values[lfoCentre], 2.0 * frac(phase) - 1.0, 1.0e-6);
        EXPECT_NEAR(state.values[lfoWidth], 2.0 * frac(phase + 0.25) - 1.0, 1.0e-6);
        EXPECT_NEAR(state.values[lfoMix], 2.0 * frac(phase + 0.9) - 1.0, 1.0e-6);
    }
}

TEST(BandLfo, HalfCycleOffsetInvertsStep)
{
    auto settings = freeRunning(3.0f, LfoShape::step);
    settings.phaseOffset[lfoWidth] = 0.5f;
    BandState state;
    const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
    for (int i = 0; i < 48000; ++i)
    {
        state.step(block);
        // Near an edge, rounding in the offset sum can put both targets on the same side of it.
        // One step is 6.25e-5 of a cycle at 3 Hz, so this leaves out just a few samples per edge.
        const bool nearEdge =
            std::abs(state.phase[lfoCentre] - 0.5f) < 1.0e-4f || state.phase[lfoCentre] < 1.0e-4f;
        if (!nearEdge)
        {
            ASSERT_EQ(state.values[lfoWidth], -state.values[lfoCentre]) << "sample " << i;
        }
    }
}

TEST(BandLfo, SyncAt120BpmQuarterIsTwoHertz)
{
    // The free rate of 0.5 Hz must have no effect once sync is on; it differs from the synced 2 Hz
    // so that a mix-up shows in the increment.
    auto settings = freeRunning(0.5f, LfoShape::sawUp);
    settings.sync = true;
    settings.syncNum = 1.0f;
    settings.syncDen = 4.0f;
    BandState state;
    const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
    EXPECT_FLOAT_EQ(block.increment[lfoCentre], 2.0f / 48000.0f);

    // One cycle every 24000 samples, give or take the float drift of the phase sum.
    std::vector<int> wraps;
    // The sixth wrap is due at sample 144000. The extra 480 samples leave room for it to come late
    // through drift.
    for (int i = 1; i <= 48000 * 3 + 480; ++i)
    {
        const float before = state.phase[lfoCentre];
        state.step(block);
        if (state.phase[lfoCentre] < before)
            wraps.push_back(i);
    }
    ASSERT_EQ(wraps.size(), 6u);
    // The tolerance grows by 24 samples per cycle, a thousandth of the period, because rounding
    // errors add up along the phase sum.
    for (size_t k = 0; k < wraps.size(); ++k)
        EXPECT_NEAR(wraps[k], 24000 * int(k + 1), 24 * int(k + 1));
}

// A multiplier of 0 stops the target altogether: its value is 0 even though Rand holds a drawn
// value and the depth is 1, and neither its phase nor its held value changes.
TEST(BandLfo, MultiplierZeroFreezesTarget)
{
    auto settings = freeRunning(5.0f, LfoShape::random);
    settings.multiplier[lfoPitch] = 0.0f;
    BandState state;
    state.phase[lfoPitch] = 0.3f;
    const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
    const float held = state.held[lfoPitch];
    const float otherHeld = state.held[lfoCentre];
    for (int i = 0; i < 48000; ++i)
    {
        state.step(block);
        ASSERT_EQ(state.values[lfoPitch], 0.0f);
    }
    EXPECT_EQ(state.phase[lfoPitch], 0.3f);
    EXPECT_EQ(state.held[lfoPitch], held);
    EXPECT_NE(state.held[lfoCentre], otherHeld); // the running targets did draw
    EXPECT_FALSE(block.running[lfoPitch]);
    EXPECT_TRUE(block.running[lfoCentre]);
}

// Rand holds each target's value until that target's own phase wraps; targets with other
// multipliers draw at other times, from their own generators.
TEST(BandLfo, RandChangesOnlyAtWraps)
{
    auto settings = freeRunning(1.0f, LfoShape::random);
    settings.multiplier[lfoCentre] = 1.0f;
    settings.multiplier[lfoWidth] = 3.0f;
    BandState state;
    const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
    int changes[2] = {};
    int wraps[2] = {};
    // Starting from the constructor's draws keeps the first sample from counting as a change.
    float previous[2] = { state.held[0], state.held[1] };
    for (int i = 0; i < 48000 * 2; ++i)
    {
        float phaseBefore[2] = { state.phase[0], state.phase[1] };
        state.step(block);
        for (int t = 0; t < 2; ++t)
        {
            const bool wrapped = state.phase[t] < phaseBefore[t];
            wraps[t] += wrapped ? 1 : 0;
            ASSERT_EQ(state.values[t], state.held[t]);
            ASSERT_GE(state.values[t], -1.0f);
            ASSERT_LT(state.values[t], 1.0f);
            if (state.values[t] != previous[t])
            {
                ASSERT_TRUE(wrapped) << "target " << t << " changed without a wrap at sample " << i;
                ++changes[t];
            }
            previous[t] = state.values[t];
        }
    }
    // Two seconds at 1 Hz and at 3 Hz. Each target's last wrap is due at the very end of the run,
    // so a shorter loop could miss it.
    EXPECT_EQ(wraps[0], 2);
    EXPECT_EQ(wraps[1], 6);
    // As many changes as wraps means that every wrap drew a new value that differed from the one
    // before.
    EXPECT_EQ(changes[0], 2);
    EXPECT_EQ(changes[1], 6);
}

TEST(BandLfo, SwitchFollowerHasSixMillisecondConstant)
{
    // 6 ms at 48 kHz is 288 samples. After that many steps a one-pole follower has covered 1 - 1/e
    // of the way, so it reaches about 0.632 going up and 0.368 coming down.
    const float coefficient = lfoSwitchCoefficient(fs);
    EXPECT_FLOAT_EQ(coefficient, 1.0f - std::exp(-1.0f / 288.0f));

    float amount = 0.0f;
    for (int i = 0; i < 288; ++i)
        amount = followLfoSwitch(amount, true, coefficient);
    EXPECT_NEAR(amount, 1.0 - std::exp(-1.0), 1.0e-3);

    amount = 1.0f;
    for (int i = 0; i < 288; ++i)
        amount = followLfoSwitch(amount, false, coefficient);
    EXPECT_NEAR(amount, std::exp(-1.0), 1.0e-3);
}

// Switched off with every depth at 1, the phases stand still and each target's effective value
// returns to its base value as the on/off amount decays.
TEST(BandLfo, SwitchedOffModulationFadesWithPhasesStill)
{
    auto settings = freeRunning(2.0f, LfoShape::sine);
    settings.on = false;
    BandState state;
    for (int t = 0; t < numLfoTargets; ++t)
        state.phase[t] = 0.25f; // sine at its peak
    const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
    const float coefficient = lfoSwitchCoefficient(fs);
    float amount = 1.0f;
    for (int i = 0; i < 288; ++i)
    {
        amount = followLfoSwitch(amount, false, coefficient);
        state.step(block);
    }
    for (int t = 0; t < numLfoTargets; ++t)
    {
        // Unlike a multiplier of 0, the off switch stops the phase but keeps the shape's value.
        // The fade therefore comes from the amount alone, without a jump at the moment of
        // switching.
        EXPECT_EQ(state.phase[t], 0.25f);
        EXPECT_NEAR(state.values[t], 1.0f, 1.0e-6f);
    }
    // With the amount at about 0.368, drive is 0.2 + 0.368 = 0.568 and pitch is 12 * 0.368 = 4.41.
    EXPECT_NEAR(effectiveDrive(0.2f, state.values[lfoDrive], 1.0f, amount), 0.2 + std::exp(-1.0), 1.0e-3);
    EXPECT_NEAR(effectivePitch(0.0f, state.values[lfoPitch], 1.0f, amount), 12.0 * std::exp(-1.0), 1.0e-2);
}

TEST(BandLfo, GrainSizeSyncsToTempo)
{
    EXPECT_EQ(grainSizeBaseMs(false, 80.0f, 1.0f, 4.0f, 120.0f), 80.0f);
    EXPECT_FLOAT_EQ(grainSizeBaseMs(true, 80.0f, 1.0f, 4.0f, 120.0f), 500.0f);
    EXPECT_FLOAT_EQ(grainSizeBaseMs(true, 80.0f, 1.0f, 16.0f, 120.0f), 125.0f);
    // One beat at 3 BPM would last 20000 ms and is held to the upper limit of 10000; the next case
    // falls below 1 ms and is raised to 1.
    EXPECT_EQ(grainSizeBaseMs(true, 80.0f, 1.0f, 4.0f, 3.0f), 10000.0f);
    EXPECT_EQ(grainSizeBaseMs(true, 80.0f, 1.0f, 99.0f, 5000.0f), 1.0f);
}

// The per-sample step evaluates a shape once for targets that share a phase and not at all at
// depth 0; beside the plain rule, one evaluation per target, its values agree bit for bit wherever
// a depth uses them, and the phases and held values everywhere.
TEST(BandLfo, StepMatchesOneEvaluationPerTarget)
{
    for (int index = 0; index < numLfoShapes; ++index)
    {
        SCOPED_TRACE(index);
        const auto shape = static_cast<LfoShape>(index);
        auto settings = freeRunning(7.0f, shape);
        // The three tables are read by column. Targets 0, 1 and 9 share a phase, with 9 at depth
        // 0; 4 and 8 share an offset phase whose first target has depth 0, so 8 must still get its
        // value. Target 3 is stopped, and target 6 hits the 100 Hz cap. A new target needs an
        // entry in each table.
        const float multipliers[] = { 1.0f, 1.0f, 2.5f, 0.0f, 1.0f, 1.0f, 64.0f, 0.3f, 1.0f, 1.0f };
        const float offsets[] = { 0.0f, 0.0f, 0.1f, 0.5f, 0.7f, 0.0f, 0.0f, 0.9f, 0.7f, 0.0f };
        const float depths[] = { 1.0f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f, 0.25f, 1.0f, 1.0f, 0.0f };
        for (size_t t = 0; t < static_cast<size_t>(numLfoTargets); ++t)
        {
            settings.multiplier[t] = multipliers[t];
            settings.phaseOffset[t] = offsets[t];
            settings.depth[t] = depths[t];
        }
        // Target 5 runs like targets 0, 1 and 9 but half a cycle apart from them.
        BandState state;
        BandState plain;
        state.phase[lfoGatePhase] = 0.5f;
        plain.phase[lfoGatePhase] = 0.5f;
        const auto block = LfoBlock::make(settings, 120.0f, fs, state.phase);
        for (int i = 0; i < 20000; ++i)
        {
            state.step(block);
            for (int t = 0; t < numLfoTargets; ++t)
            {
                const auto target = static_cast<size_t>(t);
                // A stopped target is skipped on the plain side too, so its generator stays where
                // it was.
                if (!block.running[target])
                    continue;
                // The order matters: advance, wrap, draw, then evaluate, so that Rand already
                // shows the new value on the sample of the wrap. The offset is added afterwards
                // and never triggers a draw.
                float phase = plain.phase[t] + block.increment[target];
                if (phase >= 1.0f)
                {
                    phase -= 1.0f;
                    plain.held[t] = drawLfoHeldValue(plain.random[t]);
                }
                plain.phase[t] = phase;
                float p = phase + block.phaseOffset[target];
                p -= std::floor(p);
                // The shape is a template argument and must be known at compile time, so the
                // running index picks among the instantiations.
                const float value = index == 0   ? lfoShapeValue<LfoShape::sine>(p, plain.held[t])
                                    : index == 1 ? lfoShapeValue<LfoShape::sawUp>(p, plain.held[t])
                                    : index == 2 ? lfoShapeValue<LfoShape::sawDown>(p, plain.held[t])
                                    : index == 3 ? lfoShapeValue<LfoShape::triangle>(p, plain.held[t])
                                    : index == 4 ? lfoShapeValue<LfoShape::step>(p, plain.held[t])
                                                 : lfoShapeValue<LfoShape::random>(p, plain.held[t]);
                ASSERT_EQ(state.phase[t], plain.phase[t]) << "target " << t << " sample " << i;
                ASSERT_EQ(state.held[t], plain.held[t]) << "target " << t << " sample " << i;
                if (depths[t] > 0.0f)
                    ASSERT_EQ(state.values[t], value) << "target " << t << " sample " << i;
                else
                    ASSERT_EQ(state.values[t], 0.0f) << "target " << t << " sample " << i;
            }
        }
    }
}

TEST(BandLfo, HeldValuesAreBelowOne)
{
    juce::Random random(7);
    for (int i = 0; i < 10000; ++i)
    {
        const float v = drawLfoHeldValue(random);
        ASSERT_GE(v, -1.0f);
        ASSERT_LT(v, 1.0f);
    }
}

// Each target's effective value: base moved by v * depth * a in the target's own units, clamped.
TEST(LfoTargets, EffectiveValuesAndClamps)
{
    using Rule = std::function<float(float, float, float, float)>;
    struct Case
    {
        const char* target;
        Rule rule;
        float base, v, depth, a;
        float expected;
    };
    // Worked cases: centre moves in octaves, 1000 * 2^2 = 4000. Pitch is 2 + 12 * 0.5 * 0.5 = 5.
    // Grain size scales with the cube of the depth, 100 * (1 + 0.125) = 112.5. Gate phase wraps
    // instead of clamping: 0.9 + 0.5 gives 0.4, and a base of 1 gives 0.
    const Case cases[] = {
        { "centre up two octaves", effectiveCentreHz, 1000.0f, 1.0f, 1.0f, 1.0f, 4000.0f },
        { "centre down", effectiveCentreHz, 1000.0f, -0.5f, 1.0f, 1.0f, 500.0f },
        { "centre half amount", effectiveCentreHz, 1000.0f, 1.0f, 1.0f, 0.5f, 2000.0f },
        { "centre top", effectiveCentreHz, 10000.0f, 1.0f, 1.0f, 1.0f, 20000.0f },
        { "centre bottom", effectiveCentreHz, 40.0f, -1.0f, 1.0f, 1.0f, 20.0f },
        { "width", effectiveWidthPct, 50.0f, 0.5f, 0.5f, 1.0f, 62.5f },
        { "width top", effectiveWidthPct, 80.0f, 1.0f, 1.0f, 1.0f, 100.0f },
        { "width bottom", effectiveWidthPct, 20.0f, -1.0f, 1.0f, 1.0f, 0.1f },
        { "mix", effectiveGrainMix, 0.5f, -0.5f, 0.5f, 1.0f, 0.25f },
        { "mix clamps", effectiveGrainMix, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f },
        { "mix clamps low", effectiveGrainMix, 0.2f, -1.0f, 1.0f, 1.0f, 0.0f },
        { "pitch", effectivePitch, 2.0f, 0.5f, 0.5f, 1.0f, 5.0f },
        { "pitch half amount", effectivePitch, 0.0f, 1.0f, 1.0f, 0.5f, 6.0f },
        { "pitch top", effectivePitch, 6.0f, 1.0f, 1.0f, 1.0f, 12.0f },
        { "pitch bottom", effectivePitch, -6.0f, -1.0f, 1.0f, 1.0f, -12.0f },
        { "scatter", effectiveScatter, 0.3f, 1.0f, 0.5f, 1.0f, 0.8f },
        { "scatter clamps", effectiveScatter, 0.3f, -1.0f, 1.0f, 1.0f, 0.0f },
        { "gate phase", effectiveGatePhase, 0.9f, 1.0f, 1.0f, 1.0f, 0.4f },
        { "gate phase back", effectiveGatePhase, 0.0f, -1.0f, 1.0f, 1.0f, 0.5f },
        { "gate phase of one", effectiveGatePhase, 1.0f, 0.7f, 0.0f, 1.0f, 0.0f },
        { "size cubes its depth", effectiveGrainSizeMs, 100.0f, 1.0f, 0.5f, 1.0f, 112.5f },
        { "size top", effectiveGrainSizeMs, 8000.0f, 1.0f, 1.0f, 1.0f, 10000.0f },
        { "size bottom", effectiveGrainSizeMs, 100.0f, -1.0f, 1.0f, 1.0f, 1.0f },
        { "density", effectiveDensity, 12.5f, 1.0f, 1.0f, 1.0f, 25.0f },
        { "density half", effectiveDensity, 100.0f, -0.5f, 1.0f, 1.0f, 50.0f },
        { "density top", effectiveDensity, 400.0f, 1.0f, 1.0f, 1.0f, 500.0f },
        { "density bottom", effectiveDensity, 0.5f, -1.0f, 1.0f, 1.0f, 0.5f },
        { "reverse", effectiveReverseProb, 20.0f, 0.5f, 0.5f, 1.0f, 45.0f },
        { "reverse top", effectiveReverseProb, 50.0f, 1.0f, 1.0f, 1.0f, 100.0f },
        { "reverse bottom", effectiveReverseProb, 0.0f, -1.0f, 1.0f, 1.0f, 0.0f },
        { "drive", effectiveDrive, 0.7f, -0.5f, 1.0f, 0.5f, 0.45f },
        { "drive top", effectiveDrive, 0.7f, 1.0f, 1.0f, 1.0f, 1.0f },
        { "no LFO amount", effectiveDensity, 30.0f, 1.0f, 1.0f, 0.0f, 30.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.target);
        // The absolute part of the tolerance is needed where the expected value is 0, as the
        // relative part vanishes there.
        EXPECT_NEAR(c.rule(c.base, c.v, c.depth, c.a), c.expected, std::abs(c.expected) * 1.0e-6f + 1.0e-6f);
    }
}

TEST(LfoTargets, FilterQFollowsWidth)
{
    // Q is 50 / width. At a width of 0.1 that would be 500, which is limited to 100.
    EXPECT_FLOAT_EQ(bandFilterQ(50.0f), 1.0f);
    EXPECT_FLOAT_EQ(bandFilterQ(25.0f), 2.0f);
    EXPECT_FLOAT_EQ(bandFilterQ(0.1f), 100.0f);
    EXPECT_FLOAT_EQ(bandFilterQ(100.0f), 0.5f);
}
