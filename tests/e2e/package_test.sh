#!/usr/bin/env bash
# The portable package, unpacked into a temporary folder, runs from there: it holds the programs
# and their papers at its top (nothing of the installed tree) with quorvin-query's catalogue in
# locale/, reads the config.ini beside it and runs a whole query against the stand-in site it
# carries. The window
# is driven in a virtual X server (Enter, Enter: the edits come from config.ini).
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
test_name="package test"
source "$(dirname "$0")/script_support.sh"

(cd "$build" && cpack -G TGZ -B "$work/out" >/dev/null)
archive=$(ls "$work"/out/quorvin-*-linux-*.tar.gz)
mkdir "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked"
folder=$(ls -d "$work"/unpacked/quorvin-*)
contents=$(cd "$folder" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
[ "$contents" = "LICENSE README locale/zh_CN/LC_MESSAGES/quorvin-query.mo quorvin quorvin-query quorvin-standin-site quorvin.svg " ] ||
    fail "$(basename "$archive") holds $contents"
printf '[Car]\r\nCarCode=A12345\r\nEngCode=123456\r\n' >"$folder/config.ini"

"$folder/quorvin-standin-site" --port 0 --lifetime 120 >"$work/port" 2>"$work/site.log" &
pids+=($!)
wait_for '[ -s "$work/port" ]' 100 || fail "the stand-in site did not start"
port=$(head -n 1 "$work/port")

export folder port work
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -u
    QUORVIN_SITE="127.0.0.1:$port" "$folder/quorvin" 2>"$work/quorvin.log" &
    quorvin=$!
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name "^Quorvin" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window" >&2; kill $quorvin; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.3
    xdotool key Return Return
    for _ in $(seq 100); do
        grep -q "wzcx_detail.jsp" "$work/site.log" && break
        sleep 0.1
    done
    kill $quorvin
    wait $quorvin 2>/dev/null
    grep -q "wzcx_detail.jsp" "$work/site.log"
' || { cat "$work/site.log" "$work/quorvin.log" >&2; fail "no whole query from the unpacked program"; }

grep -q "wzcx_preview.jsp sf=11&carno=A12345&fdjh=123456" "$work/site.log" ||
    fail "the query did not use the config.ini beside the program"

QUORVIN_SITE="127.0.0.1:$port" "$folder/quorvin-query" --json 沪 B67890 654321 >"$work/query.json" ||
    fail "quorvin-query from the unpacked folder did not end with status 0"
grep -q '"outcome":"done"' "$work/query.json" || fail "quorvin-query from the unpacked folder: $(cat "$work/query.json")"
# Its Chinese catalogue beside it (zh_CN.UTF-8 as the build makes it for the tests).
[ "$(LOCPATH="$build/tests/cli/locales" LC_ALL=zh_CN.UTF-8 "$folder/quorvin-query" --version-x 2>&1)" = \
  "quorvin-query: 未知选项“--version-x”。请运行“quorvin-query --help”查看用法。" ] ||
    fail "quorvin-query from the unpacked folder speaks no Chinese"
echo "package test: $(basename "$archive") runs from $folder"
