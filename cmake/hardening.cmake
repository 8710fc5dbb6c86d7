# The shipped programs are hardened as Debian builds its own, in every build that optimises
# (not Debug, nor the sanitizers' and the fuzzers', which check memory their own way): buffer
# checks of the C library, stack protectors and, on Linux, relocations read-only from the start.
# quorvin_ship(TARGET) also leaves out the compilers' notes (.comment) from a program.
option(QUORVIN_HARDEN "Harden the programs (fortified C library calls, stack protector, now-binding)" ON)
if(QUORVIN_HARDEN AND NOT QUORVIN_SANITIZE AND NOT QUORVIN_BUILD_FUZZ)
    set(optimised $<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>)
    add_compile_options($<${optimised}:-D_FORTIFY_SOURCE=2> $<${optimised}:-fstack-protector-strong>)
    if(WIN32)
        # MinGW-w64 keeps both in libssp, linked in statically as the rest of the runtime.
        link_libraries($<$<NOT:$<CONFIG:Debug>>:ssp>)
    else()
        add_link_options($<$<NOT:$<CONFIG:Debug>>:LINKER:-z,relro,-z,now>)
    endif()
endif()

function(quorvin_ship target)
    if(NOT WIN32 AND CMAKE_OBJCOPY)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>
            VERBATIM)
    endif()
endfunction()
