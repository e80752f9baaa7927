# The editor's sources join the plug-in's shared code here.

# The update check's editor side: when to check, what to show, the version menu, opening the
# download address.
target_sources(Mottleweft PRIVATE
    editor/DownloadLinkOpener.cpp
    editor/UpdateChecker.cpp
    editor/UpdatePrompt.cpp
    editor/UpdateUtf8.cpp)
