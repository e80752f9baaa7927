// Speed and memory of the whole processor at 48 kHz, as a host runs it: stereo noise in, blocks of
// 1, 64 and 512 samples, in three presets (defaults, the dense grain cloud, every band off). For each
// it reports the CPU time per second of stereo audio and the real-time factor on one core; before
// the runs it prints what one prepared instance occupies.
//
//     build/benchmarks/MottleweftBenchmark [--benchmark_filter=dense ...]
//
// Each case runs five repetitions; the fastest counts, as other work on the machine only ever
// slows a run down.

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "processor/PluginProcessor.h"
#include "support/ProcessorPresets.h"

namespace
{

constexpr double sampleRate = 48000.0;

enum class Preset
{
    defaults,
    dense,
    allBandsOff
};

const char* presetName(Preset preset)
{
    switch (preset)
    {
        case Preset::defaults: return "defaults";
        case Preset::dense: return "dense";
        case Preset::allBandsOff: return "allBandsOff";
    }
    return "";
}

// One second of stereo noise at -6 dBFS, played in a loop.
struct NoiseLoop
{
    juce::AudioBuffer<float> samples { 2, (int) sampleRate };

    NoiseLoop()
    {
        std::mt19937 generator(1);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < samples.getNumSamples(); ++i)
                samples.setSample(channel, i, uniform(generator));
    }
};

// A processor, made with the standard error stream closed: opening the MIDI inputs of a machine
// without a sound card makes the system's MIDI library print a complaint for each attempt.
std::unique_ptr<MottleweftAudioProcessor> makeQuietly()
{
    std::fflush(stderr);
    const int savedError = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0)
    {
        dup2(nowhere, STDERR_FILENO);
        close(nowhere);
    }
    auto processor = std::make_unique<MottleweftAudioProcessor>();
    if (savedError >= 0)
    {
        dup2(savedError, STDERR_FILENO);
        close(savedError);
    }
    return processor;
}

// A prepared processor with its preset, run long enough that every grain slot the preset uses is
// busy before timing starts.
struct Instance
{
    std::unique_ptr<MottleweftAudioProcessor> processor = makeQuietly();
    const NoiseLoop& input;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    int position = 0;

    Instance(Preset preset, int blockSize, const NoiseLoop& noise)
        : input(noise), block(2, blockSize)
    {
        if (preset == Preset::dense)
            testsupport::applyDensePreset(processor->apvts);
        else if (preset == Preset::allBandsOff)
            testsupport::applyAllBandsOffPreset(processor->apvts);
        processor->prepareToPlay(sampleRate, blockSize);
        for (int i = 0; i < 2 * (int) sampleRate / blockSize; ++i)
            processNextBlock();
    }

    void processNextBlock()
    {
        const int size = block.getNumSamples();
        if (position + size > input.samples.getNumSamples())
            position = 0;
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom(channel, 0, input.samples, channel, position, size);
        position += size;
        processor->processBlock(block, midi);
    }
};

void processAudio(benchmark::State& state, Preset preset)
{
    static const NoiseLoop noise;
    Instance instance(preset, (int) state.range(0), noise);

    for (auto _ : state)
    {
        instance.processNextBlock();
        benchmark::DoNotOptimize(instance.block.getReadPointer(0));
        benchmark::ClobberMemory();
    }
}

// The console table as usual, then for each preset and block size the best repetition as CPU time
// per second of stereo audio and as a real-time factor.
class AudioTimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
        {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "min")
                continue;
            const double blockSeconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const double blockSize = std::stod(run.run_name.args);
            const auto& name = run.run_name.function_name;
            const double perAudioSecond = blockSeconds * sampleRate / blockSize;
            best.push_back({ name.substr(name.find('/') + 1), (int) blockSize, perAudioSecond });
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nBest of the repetitions, one core, 48 kHz stereo:\n");
        std::printf("%-14s %6s %20s %12s\n", "preset", "block", "CPU ms per audio s", "x real time");
        for (const auto& row : best)
            std::printf("%-14s %6d %20.2f %12.1f\n", row.name.c_str(), row.blockSize,
                        row.cpuSecondsPerAudioSecond * 1000.0, 1.0 / row.cpuSecondsPerAudioSecond);
    }

private:
    struct Row
    {
        std::string name;
        int blockSize;
        double cpuSecondsPerAudioSecond;
    };
    std::vector<Row> best;
};

std::size_t heapBytesInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Resident set size of the process in bytes, from /proc/self/statm.
std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (std::size_t) sysconf(_SC_PAGESIZE);
}

// What one instance adds to the heap and to the resident memory once prepared and running (the
// dense preset, so that every buffer has been touched). A first instance is made and dropped
// beforehand, so that what the process sets up once (the framework's and the system's MIDI state)
// is not counted.
void printInstanceMemory()
{
    static const NoiseLoop noise;
    {
        const Instance first(Preset::defaults, 512, noise);
    }

    const auto heapBefore = heapBytesInUse();
    const auto residentBefore = residentBytes();
    const Instance instance(Preset::dense, 512, noise);
    const auto heap = heapBytesInUse() - heapBefore;
    const auto resident = residentBytes() - residentBefore;
    std::printf("One instance: %.1f MiB of heap, %.1f MiB resident\n", (double) heap / (1024.0 * 1024.0),
                (double) resident / (1024.0 * 1024.0));
}

} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    printInstanceMemory();

    for (const auto preset : { Preset::defaults, Preset::dense, Preset::allBandsOff })
        benchmark::RegisterBenchmark((std::string("Processor/") + presetName(preset)).c_str(), processAudio,
                                     preset)
            ->Arg(1)
            ->Arg(64)
            ->Arg(512)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->DisplayAggregatesOnly(true)
            ->ComputeStatistics("min", [](const std::vector<double>& values) {
                return *std::min_element(values.begin(), values.end());
            });

    AudioTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
