// The MIDI-learn map file of any content, read as the processor reads it while it is built: every
// entry it yields has a controller number of 0 or more and a parameter id.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "processor/MidiMapFile.h"
#include "support/FuzzCheck.h"
#include "support/FuzzHome.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("midimap.xml");
    fuzzsupport::require(file.replaceWithData(data, size), "the map file can be written");

    // No bytes leave no file, which reads as no map.
    const auto entries = MidiMapFile::read(file);
    fuzzsupport::require(entries.has_value() == (size > 0), "an existing map file is read");
    for (const auto& entry : entries.value_or(std::vector<MidiMapFile::Entry> {}))
        fuzzsupport::require(entry.cc >= 0 && entry.paramId.isNotEmpty(), "every entry is usable");
    return 0;
}
