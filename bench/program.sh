#!/usr/bin/env bash
# The whole program: start-up to the first shown window beside a bare Qt window of the same size
# and a plain replica of the window in Qt alone, all its controls or one label (hyperfine); the
# idle CPU use of a running quorvin over 10 s, from the scheduler's statistics of the process
# (/proc/PID/schedstat: nanoseconds on a CPU), left alone, after a finished query and after a
# halted one; its CPU and its memory while the site refuses every connection; and how soon it
# ends when closed during an exchange.
# Usage: bench/program.sh [BUILD_DIR]   (default build/bench; QT_QPA_PLATFORM defaults to offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake --build "$build" --target quorvin quorvin-startup-probe quorvin-bare-window-probe \
    quorvin-reference-window-probe quorvin-query-probe quorvin-standin-site >/dev/null
probe="$build/bench/quorvin-startup-probe"
bare="$build/bench/quorvin-bare-window-probe"
reference="$build/bench/quorvin-reference-window-probe"
query="$build/bench/quorvin-query-probe"

pids=()
workdir=$(mktemp -d)
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$workdir"' EXIT

# An X server resets itself when its last client leaves, and the next program waits some 20 ms
# for that: a desktop's never does, its other programs staying. One client stays connected here
# for the whole run, so that no start-up measured pays for the end of the one before.
if [ "$QT_QPA_PLATFORM" = xcb ]; then
    xdotool sleep 3600 &
    pids+=($!)
    sleep 0.2
fi

echo "== start-up to the first shown window ($QT_QPA_PLATFORM)"
hyperfine --warmup 3 --runs 30 -N --export-markdown "$build/startup.md" \
    -n "bare Qt window" "$bare" \
    -n "one Chinese label" "$reference --label" \
    -n "plain replica" "$reference" \
    -n "Quorvin window" "$probe"

# CPU time of process $1 over 10 s, once it has been left alone for 12 s (past the text cursor's
# blink timeout, 10 s without input, as a window left alone is).
idle_cpu() {
    sleep 12
    local before after
    before=$(cut -d' ' -f1 "/proc/$1/schedstat")
    sleep 10
    after=$(cut -d' ' -f1 "/proc/$1/schedstat")
    awk -v ns=$((after - before)) -v what="$2" \
        'BEGIN { printf "idle CPU, %s: %.3f%% of a core (%.1f ms on a CPU in 10 s)\n", what, ns / 1e8, ns / 1e6 }'
}

echo "== idle CPU over 10 s"
cp "$build/app/quorvin" "$workdir/"
"$workdir/quorvin" &
pids+=($!)
idle_cpu "${pids[-1]}" "window left alone"

"$build/tools/standin-site/quorvin-standin-site" --port 0 >"$workdir/port" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$workdir/port" ] && break; sleep 0.1; done
site="127.0.0.1:$(head -n 1 "$workdir/port")"
QUORVIN_SITE=$site "$query" A12345 123456 &
pids+=($!)
idle_cpu "${pids[-1]}" "after a finished query"
QUORVIN_SITE=$site "$query" Z99999 000000 &
pids+=($!)
idle_cpu "${pids[-1]}" "after a halted query (unknown vehicle)"

# CPU time of process $1 over $2 seconds from now, as a share of a core.
cpu_over() {
    local before after
    before=$(cut -d' ' -f1 "/proc/$1/schedstat")
    sleep "$2"
    after=$(cut -d' ' -f1 "/proc/$1/schedstat")
    awk -v ns=$((after - before)) -v s="$2" \
        'BEGIN { printf "%.2f%% of a core (%.1f ms on a CPU in %d s)\n", ns / s / 1e7, ns / 1e6, s }'
}

echo "== CPU while the site refuses every connection (30 s from the click)"
QUORVIN_SITE=127.0.0.1:1 "$query" A12345 123456 &
pids+=($!)
echo "CPU while the site refuses every connection: $(cpu_over "${pids[-1]}" 30)"

echo "== resident memory while the site refuses every connection"
QUORVIN_SITE=127.0.0.1:1 "$query" A12345 123456 &
refused=$!
pids+=($refused)
for second in 10 20 30 40 50 60 70 80 90; do
    sleep 10
    echo "after ${second} s: $(awk '/VmRSS/ { print $2, $3 }' "/proc/$refused/status")"
done

echo "== closing the window during an exchange (a site that never answers)"
for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    closed=$("$query" A12345 123456 --never-answering --close-after 500 | awk '/closed at/ { print $3 }')
    end=$(date +%s%N)
    awk -v total=$(((end - start) / 1000000)) -v closed="$closed" \
        'BEGIN { printf "closed at %d ms, process ended %d ms later\n", closed, total - closed }'
done
