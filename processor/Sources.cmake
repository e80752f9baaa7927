target_sources(Mottleweft PRIVATE
    processor/BlockDriver.cpp
    processor/GlobalUiSettings.cpp
    processor/MidiLearnManager.cpp
    processor/ParameterLayout.cpp
    processor/PluginProcessor.cpp
    processor/ProcessorState.cpp
    processor/StateSanitizer.cpp
    processor/StateText.cpp
    processor/StateTree.cpp)
