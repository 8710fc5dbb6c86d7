# ccache as the compiler launcher of every build, when it is installed. Its cache lives in its
# own folder outside the checkout (ccache's default, ~/.cache/ccache). Paths under the source
# tree are hashed relative to it and the working folder is left out of the hash, so a fresh clone
# in another folder reuses the objects of an earlier one. __FILE__ names a source by its path
# inside the tree for the same reason: unity batches include their files by absolute paths.
option(QUORVIN_CCACHE "Build through ccache when it is installed" ON)
if(QUORVIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(QUORVIN_CCACHE_PROGRAM ccache)
    if(QUORVIN_CCACHE_PROGRAM)
        set(CMAKE_CXX_COMPILER_LAUNCHER
            ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
            ${QUORVIN_CCACHE_PROGRAM})
    endif()
endif()
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=>)
