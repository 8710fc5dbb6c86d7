# Makes a Windows resource script of string tables from a gettext catalogue: the English texts
# (the msgids) under LANGUAGE English and their translations under the catalogue's language,
# numbered alike from 1, so that a program finds a text by its English and takes it in the
# user's language. A text without a translation (or a fuzzy one) is left out of the second table.
# cmake -DMSGCAT=msgcat -DPO=zh_CN.po -DLANGUAGE="LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED"
#       -DOUT=messages.rc -P po_to_rc.cmake
execute_process(COMMAND ${MSGCAT} --stringtable-output --no-wrap ${PO}
                OUTPUT_VARIABLE strings RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "msgcat could not read ${PO}")
endif()
# msgcat's .strings output: one entry a line, "english" = "translated"; with C escapes, an
# untranslated entry flagged by the comment line before it.
string(REPLACE ";" "\\x3B" strings "${strings}")
string(REPLACE "\n" ";" lines "${strings}")
set(english "")
set(translated "")
set(number 0)
set(untranslated FALSE)
foreach(line IN LISTS lines)
    string(REPLACE "\\x3B" ";" line "${line}")
    if(line MATCHES "^/\\* Flag: untranslated")
        set(untranslated TRUE)
        continue()
    endif()
    if(NOT line MATCHES "^\"((\\\\.|[^\"\\\\])*)\" = \"((\\\\.|[^\"\\\\])*)\"")
        continue()
    endif()
    set(msgid "${CMAKE_MATCH_1}")
    set(msgstr "${CMAKE_MATCH_3}")
    if(msgid STREQUAL "")
        continue()  # the catalogue's header
    endif()
    math(EXPR number "${number} + 1")
    # A resource script writes a quote in a string twice; its other escapes are C's.
    string(REPLACE "\\\"" "\"\"" msgid "${msgid}")
    string(REPLACE "\\\"" "\"\"" msgstr "${msgstr}")
    string(APPEND english "    ${number}, \"${msgid}\"\n")
    if(NOT untranslated)
        string(APPEND translated "    ${number}, \"${msgstr}\"\n")
    endif()
    set(untranslated FALSE)
endforeach()
file(WRITE ${OUT} "// Made from ${PO} by po_to_rc.cmake.\n#pragma code_page(65001)\n#include <windows.h>\n\n"
     "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\nSTRINGTABLE\nBEGIN\n${english}END\n\n"
     "LANGUAGE ${LANGUAGE}\nSTRINGTABLE\nBEGIN\n${translated}END\n")
