# quorvin_delay_load(TARGET DLL...): links TARGET to each of Windows' own DLLs through a
# delay-import library, so that the DLL is loaded at the first call into it rather than with the
# program. Each library is made by dlltool from cmake/delay_load/DLL.def, the functions of the
# DLL that we call; one missing there fails the link, as no import library of the DLL is linked.
function(quorvin_delay_load target)
    foreach(dll ${ARGN})
        set(def ${PROJECT_SOURCE_DIR}/cmake/delay_load/${dll}.def)
        set(lib ${PROJECT_BINARY_DIR}/delay_load/lib${dll}-delay.a)
        add_custom_command(OUTPUT ${lib}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/delay_load
            COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --output-delaylib ${lib}
            DEPENDS ${def}
            VERBATIM)
        add_custom_target(delay_load_${dll} DEPENDS ${lib})
        add_dependencies(${target} delay_load_${dll})
        target_link_libraries(${target} PUBLIC ${lib})
    endforeach()
endfunction()
