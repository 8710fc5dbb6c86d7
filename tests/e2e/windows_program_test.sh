#!/usr/bin/env bash
# quorvin.exe is one self-contained program: it imports no DLL beyond Windows' own, and a
# release build stays under 2 MB.
# Usage: windows_program_test.sh QUORVIN_EXE OBJDUMP BUILD_TYPE
set -euo pipefail
exe=$1
objdump=$2
allowed="KERNEL32.dll USER32.dll GDI32.dll COMCTL32.dll WS2_32.dll msvcrt.dll ADVAPI32.dll"
status=0
for dll in $("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case " $allowed " in
    *" $dll "*) ;;
    *) echo "quorvin.exe needs $dll, which Windows does not bring" >&2; status=1 ;;
    esac
done
size=$(stat -c %s "$exe")
if [ "$3" = Release ] && [ "$size" -ge $((2 * 1024 * 1024)) ]; then
    echo "quorvin.exe is $size bytes, not under 2 MB" >&2
    status=1
fi
echo "quorvin.exe: $size bytes, imports: $("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')"
exit $status
