// The processor's constant answers to the host, its initial state and its construction in an empty
// user account.

#include <gtest/gtest.h>

#include "processor/PluginProcessor.h"

namespace
{

// Questions newly built processors directly, with no host around them: fixed answers, the single
// program, the starting values of the shared state and the files left behind. Each test creates
// its own processor, so nothing carries over between them. The last one goes further and runs a
// block after a prepare, release and prepare sequence.
TEST(ProcessorHostAnswers, ConstantAnswersAreFixed)
{
    MottleweftAudioProcessor processor;

    EXPECT_EQ(processor.getName(), "Mottleweft");
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_TRUE(processor.hasEditor());
    EXPECT_FALSE(processor.isMidiEffect());

    // These must stop the test on failure, because bus 0 of each direction is dereferenced next.
    ASSERT_EQ(processor.getBusCount(true), 1);
    ASSERT_EQ(processor.getBusCount(false), 1);
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getBus(true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(processor.getBus(false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(processor.getBus(true, 0)->isEnabled());
    EXPECT_TRUE(processor.getBus(false, 0)->isEnabled());
}

TEST(ProcessorHostAnswers, OneUnnamedProgramThatCannotBeChanged)
{
    MottleweftAudioProcessor processor;

    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), juce::String());

    // Index 3 lies outside the single program, and the rename targets the existing one; neither
    // call may leave a trace.
    processor.setCurrentProgram(3);
    processor.changeProgramName(0, "Renamed");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), juce::String());
}

TEST(ProcessorHostAnswers, StartsWithTheDocumentedSharedValues)
{
    MottleweftAudioProcessor processor;

    EXPECT_EQ(processor.bpm.load(), 120.0);
    EXPECT_FALSE(processor.panicRequested.load());
    const float centres[] = { 200.0f, 1000.0f, 5000.0f, 12000.0f };
    for (int band = 0; band < 4; ++band)
    {
        EXPECT_EQ(processor.bandDisplayCentre[band].load(), centres[band]);
        EXPECT_EQ(processor.bandDisplayWidth[band].load(), 50.0f);
    }
    EXPECT_EQ(processor.spectrumFifo.getNumReady(), 0);
    EXPECT_EQ(processor.apvts.state.getType().toString(), "Parameters");
    EXPECT_FALSE(processor.undoManager.canUndo());
}

TEST(ProcessorHostAnswers, ConstructsInAnEmptyAccountWithoutWritingFiles)
{
    // The home folder must be the redirected test one. In an ordinary account the search below
    // would find the user's own files and fail for the wrong reason.
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    ASSERT_TRUE(home.getFullPathName().contains("mottleweft-test-home"));

    {
        // The inner scope destroys the processor before the search, so files written by its
        // destructor are counted too.
        MottleweftAudioProcessor processor;
        for (const char* key : { "uiScale", "uiSpectrumExpanded", "uiBandsExpanded", "uiGateExpanded", "uiLfoExpanded" })
            EXPECT_FALSE(processor.apvts.state.hasProperty(key)) << key;
    }

    juce::Array<juce::File> written;
    home.findChildFiles(written, juce::File::findFilesAndDirectories, true);
    EXPECT_TRUE(written.isEmpty()) << written[0].getFullPathName();
}

TEST(ProcessorHostAnswers, ReleaseResourcesBetweenPreparesKeepsProcessing)
{
    MottleweftAudioProcessor processor;
    processor.prepareToPlay(48000.0, 256);
    processor.releaseResources();
    // Rate and block size differ from the first prepare, so values kept from it would not fit.
    processor.prepareToPlay(44100.0, 512);

    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    // Exact zero is expected: silent input on fresh state must not bring up noise or leftovers.
    EXPECT_EQ(buffer.getMagnitude(0, 512), 0.0f);
}

} // namespace
