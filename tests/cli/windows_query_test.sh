#!/usr/bin/env bash
# quorvin-query.exe under Wine against the stand-in site that ctest started (a Linux process):
# one vehicle, whose output is the golden one, byte for byte, and a batch with a malformed line
# (exit status 1, the others done).
# Usage: windows_query_test.sh QUORVIN_QUERY_EXE WINE_RUN STANDIN_PORT_FILE GOLDEN_FOLDER
set -euo pipefail
exe=$1
run=$2
port=$(head -n 1 "$3")
golden=$4
test_name="quorvin-query.exe under Wine"
source "$(dirname "$0")/../e2e/script_support.sh"

# Wine hands the arguments over in the locale's encoding: UTF-8 here, as on any desktop.
export LC_ALL=C.UTF-8 QUORVIN_SITE=127.0.0.1:$port
mask() { sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/YYYY-MM-DD hh:mm:ss/g'; }
: >"$work/config.ini"

status=0
"$run" "$exe" --config "$work/config.ini" --json 京 A12345 123456 >"$work/one.json" \
    2>"$work/one.err" || status=$?
[ "$status" -eq 0 ] || { cat "$work/one.err" >&2; fail "one vehicle ended with status $status"; }
mask <"$work/one.json" | cmp -s - "$golden/a12345.json" ||
    { diff <(mask <"$work/one.json") "$golden/a12345.json" >&2 || true; fail "one vehicle: not the golden output"; }

printf '京 A12345 123456\r\n京 A12345 123456 4\r\n沪B67890 654321\r\n' >"$work/batch.txt"
status=0
"$run" "$exe" --config "$work/config.ini" --batch "$work/batch.txt" >"$work/batch.out" \
    2>"$work/batch.err" || status=$?
[ "$status" -eq 1 ] || fail "the batch with a malformed line ended with status $status, not 1"
grep -q "^quorvin-query: line 2: expected PROVINCE PLATE ENGINE or WHOLE-PLATE ENGINE, found 4 fields" "$work/batch.err" ||
    { cat "$work/batch.err" >&2; fail "the malformed line was not reported"; }
cat "$golden/a12345.txt" <(echo) "$golden/b67890.txt" >"$work/batch.golden"
mask <"$work/batch.out" | cmp -s - "$work/batch.golden" ||
    { diff <(mask <"$work/batch.out") "$work/batch.golden" >&2 || true; fail "the batch: not the golden output"; }
echo "$test_name: one vehicle and a batch as on Linux"
