#!/usr/bin/env bash
# A Windows program of ours is one self-contained program: it imports no DLL beyond Windows' own
# (those below, and any more of them named after the build type), and a release build stays
# under 2 MB. Schannel's and CryptoAPI's DLLs are not loaded with it but at the first https
# exchange (cmake/delay_load.cmake): loaded at start, they make it start 15 to 20 ms later
# under Wine.
# Usage: windows_program_test.sh EXE OBJDUMP BUILD_TYPE [WINDOWS_DLL...]
set -euo pipefail
exe=$1
objdump=$2
name=$(basename "$exe")
allowed="KERNEL32.dll USER32.dll GDI32.dll COMCTL32.dll WS2_32.dll msvcrt.dll ADVAPI32.dll ${*:4}"
status=0
for dll in $("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case "$dll" in
    Secur32.dll | CRYPT32.dll)
        echo "$name loads $dll as it starts, not at the first https exchange" >&2
        status=1 ;;
    *)
        case " $allowed " in
        *" $dll "*) ;;
        *) echo "$name needs $dll, which Windows does not bring" >&2; status=1 ;;
        esac ;;
    esac
done
size=$(stat -c %s "$exe")
if [ "$3" = Release ] && [ "$size" -ge $((2 * 1024 * 1024)) ]; then
    echo "$name is $size bytes, not under 2 MB" >&2
    status=1
fi
echo "$name: $size bytes, imports: $("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')"
exit $status
