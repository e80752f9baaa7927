/*
 * Drives one processor with sine blocks and state round trips; filter tails, sine position and
 * loaded state carry over from call to call.
 */
#include "support/ProcessorHost.h"

#include <cmath>

namespace fuzzsupport
{

ProcessorHost::ProcessorHost()
{
    audioProcessor.setPlayConfigDetails(2, 2, 48000.0, blockSize);
    audioProcessor.prepareToPlay(48000.0, blockSize);
}

bool ProcessorHost::processesFinite()
{
    for (int block = 0; block < 4; ++block)
    {
        // Refilled for every block, because processBlock overwrites the buffer with its output.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(channel, i, 0.5f * std::sin(0.0575f * (float) (samplesDone + i)));
        // The wrap keeps the sine's float argument small; 47872 + 256 continues at 128.
        samplesDone = (samplesDone + blockSize) % 48000;

        midi.clear();
        audioProcessor.processBlock(buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (!std::isfinite(buffer.getSample(channel, i)))
                    return false;
    }
    return true;
}

juce::MemoryBlock ProcessorHost::savedState()
{
    juce::MemoryBlock state;
    audioProcessor.getStateInformation(state);
    return state;
}

bool ProcessorHost::stateReloadsToItself()
{
    // Two saves are compared, not the save and the fuzzer's input, so values that loading corrects
    // still pass if they then stay put.
    const auto saved = savedState();
    audioProcessor.setStateInformation(saved.getData(), (int) saved.getSize());
    return savedState() == saved;
}

} // namespace fuzzsupport
