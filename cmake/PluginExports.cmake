# The plug-in's shared objects export only their format's entry points. Everything else (the
# project's own classes, JUCE, picojson, the template code of the standard library) stays local,
# so that two plug-ins in one host process never bind to each other's code of the same name.
# The lists are in cmake/exports/<format>.map; tests/host checks the result with nm.
foreach(format IN ITEMS LV2 VST3)
    if(TARGET Mottleweft_${format} AND NOT APPLE)
        set(exports "${CMAKE_CURRENT_LIST_DIR}/exports/${format}.map")
        target_link_options(Mottleweft_${format} PRIVATE "LINKER:--version-script=${exports}")
        set_property(TARGET Mottleweft_${format} APPEND PROPERTY LINK_DEPENDS "${exports}")
    endif()
endforeach()
