#!/usr/bin/env bash
# The Windows package, unpacked into a temporary folder: exactly the two programs, 使用说明.txt
# (UTF-8 with a byte order mark) and LICENSE.txt, both texts with CR LF line ends; it runs from
# there under Wine: it reads the config.ini beside it and runs a whole query against the stand-in
# site (Enter, Enter: the edits come from config.ini), and quorvin-query.exe beside it runs one
# too. Needs the build's Wine session and a display.
# Usage: windows_package_test.sh ZIP WINE_RUN STANDIN_SITE
set -euo pipefail
zip=$1
run=$2
standin=$3
test_name="windows package test"
source "$(dirname "$0")/script_support.sh"

export LC_ALL=C.UTF-8
(cd "$work" && cmake -E tar xf "$zip")
folder=$(ls -d "$work"/quorvin-*-windows-x86_64)
contents=$(cd "$folder" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$contents" = "LICENSE.txt quorvin-query.exe quorvin.exe 使用说明.txt " ] ||
    fail "$(basename "$zip") holds $contents"
# The texts as Windows' own editors read them: every line ended by CR LF, the Chinese one valid
# UTF-8 behind its byte order mark.
for text in 使用说明.txt LICENSE.txt; do
    lines=$(grep -c '' "$folder/$text")
    [ "$(grep -c $'\r$' "$folder/$text")" -eq "$lines" ] || fail "$text has line ends other than CR LF"
done
[ "$(head -c 3 "$folder/使用说明.txt" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] ||
    fail "使用说明.txt does not start with a UTF-8 byte order mark"
iconv -f UTF-8 -t UTF-8 "$folder/使用说明.txt" >/dev/null || fail "使用说明.txt is not UTF-8"
grep -q "config.ini" "$folder/使用说明.txt" && grep -q "10061" "$folder/使用说明.txt" ||
    fail "使用说明.txt does not tell of config.ini and the log's numbers"
[ "$(head -c 3 "$folder/LICENSE.txt")" = "MIT" ] || fail "LICENSE.txt does not start with its text"
printf '[Car]\r\nCarCode=A12345\r\nEngCode=123456\r\n' >"$folder/config.ini"

setsid "$standin" --port 0 --lifetime 120 >"$work/port" 2>"$work/site.log" </dev/null &
pids+=($!)
wait_for '[ -s "$work/port" ]' 100 || fail "the stand-in site did not start"

QUORVIN_SITE="127.0.0.1:$(head -n 1 "$work/port")" setsid "$run" "$folder/quorvin.exe" \
    </dev/null >"$work/quorvin.log" 2>&1 &
pids+=($!)
wait_for 'window=$(xdotool search --name "^Quorvin" 2>/dev/null | head -n 1) && [ -n "$window" ]' 200 ||
    fail "no window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key Return
sleep 0.3
xdotool key Return
wait_for 'grep -q "wzcx_detail.jsp" "$work/site.log"' 200 ||
    { cat "$work/site.log" >&2; fail "no whole query from the unpacked program"; }
grep -q "wzcx_preview.jsp sf=11&carno=A12345&fdjh=123456" "$work/site.log" ||
    fail "the query did not use the config.ini beside the program"

# quorvin-query.exe beside it runs a query from the same folder.
LC_ALL=C.UTF-8 QUORVIN_SITE="127.0.0.1:$(head -n 1 "$work/port")" \
    "$run" "$folder/quorvin-query.exe" --json 沪 B67890 654321 </dev/null >"$work/query.json" ||
    fail "quorvin-query.exe from the unpacked folder did not end with status 0"
grep -q '"outcome":"done"' "$work/query.json" ||
    fail "quorvin-query.exe from the unpacked folder: $(cat "$work/query.json")"
echo "windows package test: $(basename "$zip") runs from $folder"
