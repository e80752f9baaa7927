# The editor's sources join the plug-in's shared code here, with the embedded resources.
add_subdirectory(${PROJECT_SOURCE_DIR}/resources ${PROJECT_BINARY_DIR}/resources)

target_sources(Mottleweft PRIVATE
    editor/controls/AdaptiveDecimals.cpp
    editor/controls/Fonts.cpp
    editor/controls/KnobRightClickListener.cpp
    editor/controls/LFOShapeDisplay.cpp
    editor/controls/MottleweftLookAndFeel.cpp
    editor/controls/MwArrowButton.cpp
    editor/controls/MwKnob.cpp
    editor/controls/MwPanicButton.cpp
    editor/controls/SpectrumAnalyzer.cpp
    editor/controls/SymbolButtonPainting.cpp
    editor/MwBar.cpp
    editor/MwVersionTag.cpp)

target_link_libraries(Mottleweft PUBLIC MottleweftBinaryData)
