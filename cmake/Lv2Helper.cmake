# JUCE writes the LV2 bundle's TTL files by loading the freshly built plug-in in a helper program,
# which constructs the processor. A target of this name defined before juce_add_plugin replaces
# JUCE's own helper: it runs the same dump with HOME and the XDG folders pointed at a throw-away
# folder, so a build never writes settings or documents into the builder's own folders.
get_target_property(mottleweft_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(mottleweft_lv2_dump "${mottleweft_juce_modules}/juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp")

add_executable(juce_lv2_helper tools/Lv2HelperWithTempHome.cpp "${mottleweft_lv2_dump}")
set_source_files_properties("${mottleweft_lv2_dump}" PROPERTIES COMPILE_DEFINITIONS "main=juceLv2TurtleDumpMain")
target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS})
