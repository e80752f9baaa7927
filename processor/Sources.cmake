target_sources(Mottleweft PRIVATE
    processor/BlockDriver.cpp
    processor/GlobalUiSettings.cpp
    processor/MidiLearnManager.cpp
    processor/MidiMapFile.cpp
    processor/ParameterLayout.cpp
    processor/PluginProcessor.cpp
    processor/ProcessorState.cpp)
