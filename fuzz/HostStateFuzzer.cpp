// A host restoring a saved state: any bytes, and any text wrapped the way the framework stores XML
// as binary. After each the audio stays finite and the state saves and reloads to itself.

#include <cstddef>
#include <cstdint>

#include "support/FuzzCheck.h"
#include "support/FuzzHome.h"
#include "support/ProcessorHost.h"

namespace
{

// The framework's mark at the start of XML stored as binary, before the text's length.
constexpr juce::uint32 binaryXmlMagic = 0x21324356;

// Built once and never destroyed: the framework's own objects are torn down when the process ends,
// in an order that a processor destroyed after them would not survive.
fuzzsupport::ProcessorHost* host = nullptr;
juce::MemoryBlock defaults;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryHome();
    host = new fuzzsupport::ProcessorHost();
    defaults = host->savedState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& processor = host->processor();
    processor.setStateInformation(defaults.getData(), (int) defaults.getSize());

    // Input that does not begin as a stored state is taken as the text of one, so that the seeds and
    // the fuzzer's changes can be plain XML.
    if (size >= 4 && juce::ByteOrder::littleEndianInt(data) == binaryXmlMagic)
        processor.setStateInformation(data, (int) size);
    else
    {
        juce::MemoryOutputStream state;
        state.writeInt((int) binaryXmlMagic);
        state.writeInt((int) size);
        state.write(data, size);
        state.writeByte(0);
        processor.setStateInformation(state.getData(), (int) state.getDataSize());
    }

    fuzzsupport::require(host->processesFinite(), "the audio after a restored state is finite");
    fuzzsupport::require(host->stateReloadsToItself(), "a restored state saves and reloads to itself");
    return 0;
}
