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
