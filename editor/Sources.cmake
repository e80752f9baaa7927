# The editor's sources join the plug-in's shared code here.
target_sources(Mottleweft PRIVATE
    editor/PresetManager.cpp)
