#!/usr/bin/env bash
# quorvin-query's memory over a long batch: LINES lines (the stand-in site's vehicles in turn,
# 100,000 by default) from a file, against the stand-in site as a process that answers at once,
# the JSON thrown away; prints the program's peak resident memory and its time (GNU time).
# Usage: bench/cli_batch_memory.sh BUILD_DIR [LINES] [JOBS]
set -euo pipefail
build=$(cd "$1" && pwd)
lines=${2:-100000}
jobs=${3:-8}
work=$(mktemp -d)
trap 'kill "$site" 2>/dev/null || true; rm -rf "$work"' EXIT

"$build/tools/standin-site/quorvin-standin-site" --port 0 --lifetime 3600 >"$work/port" 2>/dev/null &
site=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
vehicles=("京 A12345 123456" "沪 B67890 654321" "粤C24680 135790" "苏 E13579 975310")
for ((i = 0; i < lines; i++)); do echo "${vehicles[i % 4]}"; done >"$work/cars.txt"
: >"$work/config.ini"
QUORVIN_SITE=127.0.0.1:$(head -n 1 "$work/port") /usr/bin/time -f "peak %M KiB, %e s" \
    "$build/cli/quorvin-query" --config "$work/config.ini" --json --jobs "$jobs" \
    --batch "$work/cars.txt" 2>&1 >"$work/out.json" | tail -n 1
echo "$(wc -l <"$work/out.json") lines of JSON for $lines vehicles, --jobs $jobs"
