#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "processor/BandFilter.h"
#include "processor/BandLfo.h"
#include "processor/BandTargets.h"
#include "processor/GlobalUiSettings.h"
#include "processor/GranularEngine.h"
#include "processor/HostValuePublisher.h"
#include "processor/MidiLearnManager.h"
#include "processor/ParameterPointers.h"
#include "processor/SpectrumFifo.h"
#include "processor/TempoGate.h"
#include "update/service/UpdateService.h"

// The object the host loads: four band-pass bands, each with a pair of granular engines, a tempo
// gate, an LFO and a limiter, mixed back with the dry input. It owns everything the audio thread
// and the editor share.
class MottleweftAudioProcessor : public juce::AudioProcessor
{
public:
    MottleweftAudioProcessor();
    ~MottleweftAudioProcessor() override = default;

    const juce::String getName() const override { return "Mottleweft"; }

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    // A new editor window for this processor; the host owns it. Defined with the editor. Message
    // thread.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Restarts every random source, the engines' and the LFOs', from seeds made from seed, so that
    // a test can repeat a run or compare two processors; the LFOs' held values follow at the next
    // prepareToPlay. Tests only: the product never calls it. Not while processing.
    void reseedForTesting(std::uint32_t seed) noexcept;

    // The 244 parameters in host order.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Brings a parameter tree from outside (host state or preset) up to the current layout, in
    // place: migrates legacy divisions and crossovers, gives value-less children their defaults
    // and, with fillMissing, appends a child for every parameter the tree lacks. The tree must
    // not be the live one. Any thread.
    static void sanitizeLoadedState(juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts,
                                    bool fillMissing);

    // Turns legacy per-band division indices into numerator and denominator children. Called by
    // sanitizeLoadedState. Any thread.
    static void migrateLegacyDivParams(juce::ValueTree& tree);

    juce::UndoManager undoManager { 1000000, 99 };
    juce::AudioProcessorValueTreeState apvts { *this, &undoManager, "Parameters", createParameterLayout() };
    SpectrumFifo spectrumFifo;
    std::atomic<double> bpm { 120.0 };
    std::atomic<float> bandDisplayCentre[mottleweft::numBands] { 200.0f, 1000.0f, 5000.0f, 12000.0f };
    std::atomic<float> bandDisplayWidth[mottleweft::numBands] { 50.0f, 50.0f, 50.0f, 50.0f };
    // Counts the chunks whose band centres and widths the band path has published above (it wraps),
    // so that the editor can tell whether audio is being processed at all.
    std::atomic<juce::uint32> bandDisplayUpdates { 0 };
    MidiLearnManager midiLearn;
    GlobalUiSettings uiSettings;
    korrabupdate::Service updateService;
    std::atomic<bool> panicRequested { false };
    ParameterPointers params;

private:
    // Audio thread: silences every engine, gate, filter, buffer and envelope (a panic request).
    void silenceAll() noexcept;
    // Audio thread: the whole signal path for one chunk of at most chunkSize samples, in place.
    void processChunk(juce::AudioBuffer<float>& chunk) noexcept;
    // What a band's modulation leaves for the rest of its path in one chunk.
    struct BandChunk
    {
        bool enabled = false; // the rest only when on
        bool steady = false;  // every sample has the same targets: `targets`
        double tempoBpm = 120.0;
        BandTargets targets; // the last sample's
    };
    // Audio thread, a band's share of a chunk in three steps, the second for all bands at once:
    // the band's targets for every sample (its engine controls, gate phases and gains, and its
    // filter coefficients in its lane of sampleFilterLanes); the chunk through the filters of the
    // bands that are on into bandWork; then the rest of the band's path in bandWork[band].
    // numChannels of the chunk are used. A band that is off is silenced instead.
    void modulateBand(size_t band, int numSamples, BandChunk& plan) noexcept;
    void filterBands(const juce::AudioBuffer<float>& chunk, int numChannels, const BandChunk* bands) noexcept;
    void finishBand(size_t band, const BandChunk& plan, int numChannels) noexcept;
    void silenceBand(size_t band) noexcept;
    // Audio thread: blends the band sum in chunk with dryBuffer, ducking the dry part.
    void mixWithDry(juce::AudioBuffer<float>& chunk, int numChannels) noexcept;
    // Snaps the gain, grain-mix, width and centre smoothers of a band to their parameters.
    void snapBandSmoothers(size_t band) noexcept;
    // The bleed that a band's output feeds into the next band: its amount, or 0 at 0.001 or less.
    float bleedAmountOf(size_t band) const noexcept;

    BandChunk bandChunks[mottleweft::numBands];
    float wetEnvelope = 0.0f;
    float envRise = 0.01f;
    float envFall = 0.001f;
    BandFilterBank bandFilters;
    GranularEngine enginesL[mottleweft::numBands];
    GranularEngine enginesR[mottleweft::numBands];
    GateAccumulator gatePhaseAcc[2 * mottleweft::numBands];
    float lfoPhase[mottleweft::numBands][mottleweft::numLfoTargets] {};
    float lfoHeld[mottleweft::numBands][mottleweft::numLfoTargets] {};
    juce::Random lfoRandom[mottleweft::numBands][mottleweft::numLfoTargets];
    float lfoOnAmount[mottleweft::numBands] {};
    float lfoOnCoeff = 0.0f;
    juce::AudioBuffer<float> bandOutPrev[mottleweft::numBands];
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> bandWork[mottleweft::numBands];
    int chunkSize = 0;
    juce::SmoothedValue<float> inputGainSmoother, outputGainSmoother, mixSmoother;
    juce::SmoothedValue<float> bandGainSmoother[mottleweft::numBands];
    juce::SmoothedValue<float> grainMixSmoother[mottleweft::numBands];
    juce::SmoothedValue<float> bleedSmoother[mottleweft::numBands];
    juce::SmoothedValue<float> widthSmoother[mottleweft::numBands];
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> centreSmoother[mottleweft::numBands];

    // Each band's per-sample engine settings, gate phase offsets and gains within a chunk, and the
    // four bands' filter coefficients per sample; the output of the filters of bands that are off
    // (two channels). All chunkSize long after preparation.
    std::vector<GrainControls> sampleControls[mottleweft::numBands];
    std::vector<float> sampleGatePhases[mottleweft::numBands];
    std::vector<float> sampleGains[mottleweft::numBands];
    std::vector<BandFilterLanes> sampleFilterLanes;
    juce::AudioBuffer<float> filterScratch;
    // One band's filter centre and resonance per sample, on their way to its coefficients.
    std::vector<float> sampleCutoffs;
    std::vector<float> sampleResonances;
    // The wet peak follower's value for each sample of a chunk, in the mix with the dry input.
    std::vector<float> sampleEnvelopes;

    // Set by prepareToPlay: the work buffers' channel count (at least 2) and the sample rate in Hz.
    int preparedChannels = 0;
    double preparedSampleRate = 44100.0;

    // The LV2 build's report of every parameter's value to the host, after each preparation and
    // each restored state; null in the other formats, whose hosts read the values themselves.
    std::unique_ptr<HostValuePublisher> hostValuePublisher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MottleweftAudioProcessor)
};
