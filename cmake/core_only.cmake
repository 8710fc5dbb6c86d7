# The tools beside the two windows (quorvin-query, the stand-in site) are built over the core
# alone: the engine (query), config.ini (settings) and base, and their own library. A tool that
# comes to link anything else of this project, the window's layer above all, stops the configure.
set(QUORVIN_CORE_LIBRARIES base query settings)

# Every library of this project that `target` links, directly or through another; in `out`.
function(quorvin_linked_project_libraries target out)
    set(seen)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(libraries ${current} ${property})
            foreach(library IN LISTS libraries)
                if(TARGET ${library} AND NOT library IN_LIST seen)
                    get_target_property(imported ${library} IMPORTED)
                    if(NOT imported)
                        list(APPEND seen ${library})
                        list(APPEND pending ${library})
                    endif()
                endif()
            endforeach()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Refuses `tool` when it links a library of this project other than the core's and `own`.
function(quorvin_core_only tool)
    cmake_parse_arguments(PARSE_ARGV 1 tool "" "" "OWN")
    quorvin_linked_project_libraries(${tool} libraries)
    foreach(library IN LISTS libraries)
        if(NOT library IN_LIST QUORVIN_CORE_LIBRARIES AND NOT library IN_LIST tool_OWN)
            message(FATAL_ERROR "${tool} links ${library}: a tool is built over "
                                "${QUORVIN_CORE_LIBRARIES} and its own library alone")
        endif()
    endforeach()
endfunction()
