# Writes a text file as Windows' own editors read it best: line ends CR LF and, with BOM set, a
# UTF-8 byte order mark. cmake -DIN=source -DOUT=target [-DBOM=ON] -P windows_text.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(BOM)
    string(ASCII 239 187 191 mark)
    string(PREPEND text "${mark}")
endif()
file(WRITE "${OUT}" "${text}")
