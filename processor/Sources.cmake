target_sources(Mottleweft PRIVATE
    processor/BandLfo.cpp
    processor/BandPath.cpp
    processor/BlockDriver.cpp
    processor/GlobalUiSettings.cpp
    processor/GranularEngine.cpp
    processor/HostValuePublisher.cpp
    processor/MidiLearnManager.cpp
    processor/MidiMapFile.cpp
    processor/NumberText.cpp
    processor/ParameterLayout.cpp
    processor/PluginProcessor.cpp
    processor/ProcessorState.cpp
    processor/StateSanitizer.cpp
    processor/StateTree.cpp
    processor/WellFormedUtf8.cpp
    processor/XmlFile.cpp
    processor/XmlText.cpp)

# The audio path at full optimisation (loop unrolling and vectorisation beyond -O2), with maths
# functions that need not set errno and no floating-point traps assumed; no options that let the
# compiler reorder or approximate floating-point arithmetic, nor fuse a product and a sum where the
# processor could, so every result stays the same whatever instructions a version uses.
set_source_files_properties(
    processor/BandLfo.cpp
    processor/BandPath.cpp
    processor/BlockDriver.cpp
    processor/GranularEngine.cpp
    TARGET_DIRECTORY Mottleweft
    PROPERTIES COMPILE_OPTIONS "-O3;-fno-math-errno;-fno-trapping-math;-ffp-contract=off")
