target_sources(Mottleweft PRIVATE
    processor/BandLfo.cpp
    processor/BlockDriver.cpp
    processor/GlobalUiSettings.cpp
    processor/GranularEngine.cpp
    processor/MidiLearnManager.cpp
    processor/ParameterLayout.cpp
    processor/PluginProcessor.cpp
    processor/ProcessorState.cpp)
