# The editor's sources join the plug-in's shared code here, with the embedded resources.
add_subdirectory(${PROJECT_SOURCE_DIR}/resources ${PROJECT_BINARY_DIR}/resources)

target_sources(Mottleweft PRIVATE
    editor/controls/AdaptiveDecimals.cpp
    editor/controls/BandStrip.cpp
    editor/controls/BandStripHelp.cpp
    editor/controls/BandStripLayout.cpp
    editor/controls/BandStripSyncDiv.cpp
    editor/controls/Fonts.cpp
    editor/controls/KnobRightClickListener.cpp
    editor/controls/LFOShapeDisplay.cpp
    editor/controls/MottleweftLookAndFeel.cpp
    editor/controls/MwArrowButton.cpp
    editor/controls/MwKnob.cpp
    editor/controls/MwPanicButton.cpp
    editor/controls/RightClickPassLabel.cpp
    editor/controls/SpectrumAnalyzer.cpp
    editor/controls/SymbolButtonPainting.cpp
    editor/controls/SyncDivLnf.cpp
    editor/controls/SyncDivMenu.cpp
    editor/controls/SyncDivSlider.cpp
    editor/MwBar.cpp
    editor/MwVersionTag.cpp)

target_link_libraries(Mottleweft PUBLIC MottleweftBinaryData)

# The update check's editor side: when to check, what to show, the version menu, opening the
# download address.
target_sources(Mottleweft PRIVATE
    editor/DownloadLinkOpener.cpp
    editor/UpdateChecker.cpp
    editor/UpdatePrompt.cpp
    editor/UpdateUtf8.cpp)

# Presets: the folder, the list, saving, loading and resetting, and the content's preset box and
# dialogs.
target_sources(Mottleweft PRIVATE
    editor/ContentPresets.cpp
    editor/PresetManager.cpp)

# The editor window with its content, the arithmetic of its scaling and its OpenGL check.
target_sources(Mottleweft PRIVATE
    editor/CollapseControl.cpp
    editor/ContentScrolling.cpp
    editor/ContentSections.cpp
    editor/ContentTimer.cpp
    editor/ContentUpdates.cpp
    editor/EditorContentLayout.cpp
    editor/HelpBox.cpp
    editor/HelpTooltipOverlay.cpp
    editor/HoverHelp.cpp
    editor/MottleweftEditorContent.cpp
    editor/MwScrollThumb.cpp
    editor/OpenGLAvailability.cpp
    editor/PluginEditor.cpp
    editor/WindowScaling.cpp)
