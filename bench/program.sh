#!/usr/bin/env bash
# The whole program: start-up to the first shown window beside a bare Qt window of the same size
# (hyperfine), and the idle CPU use of a running quorvin over 10 s, from the scheduler's
# statistics of the process (/proc/PID/schedstat: nanoseconds on a CPU).
# Usage: bench/program.sh [BUILD_DIR]   (default build/bench; QT_QPA_PLATFORM defaults to offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake --build "$build" --target quorvin quorvin-startup-probe >/dev/null
probe="$build/bench/quorvin-startup-probe"

echo "== start-up to the first shown window ($QT_QPA_PLATFORM)"
hyperfine --warmup 3 --runs 30 -N --export-markdown "$build/startup.md" \
    -n "bare Qt window" "$probe bare" \
    -n "Quorvin window" "$probe"

echo "== idle CPU of quorvin over 10 s"
workdir=$(mktemp -d)
cp "$build/app/quorvin" "$workdir/"
"$workdir/quorvin" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$workdir"' EXIT
# Past the text cursor's blink timeout (10 s without input), as a window left alone is.
sleep 12
before=$(cut -d' ' -f1 "/proc/$pid/schedstat")
sleep 10
after=$(cut -d' ' -f1 "/proc/$pid/schedstat")
awk -v ns=$((after - before)) 'BEGIN { printf "idle CPU: %.3f%% of a core (%.1f ms on a CPU in 10 s)\n", ns / 1e8, ns / 1e6 }'
