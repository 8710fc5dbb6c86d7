#!/usr/bin/env bash
# The Windows program under Wine: start-up to the first shown window beside a bare Win32
# window of the same size in a program of its own and a plain replica of the window with
# Windows' own controls, all of them or one label (hyperfine; each includes starting a Wine
# process), the idle CPU of a running quorvin.exe over 10 s, and its CPU over 30 s while the
# site refuses every connection, from the scheduler's statistics of its process and of the
# prefix's wineserver (/proc/PID/schedstat: nanoseconds on a CPU); and the longest stall of its
# window and its peak working set during a query of cells of 15 MiB.
# Built by the windows-bench preset (Release, as the package). Needs a display:
#   xvfb-run -a bench/win32_program.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/windows-bench

./scripts/bootstrap bench windows
cmake --preset windows-bench >/dev/null
cmake --build --preset windows-bench >/dev/null
./scripts/wine-session start "$build"
trap './scripts/wine-session stop "$build"' EXIT
run="$build/wine-run"
probe="$build/bench/quorvin-startup-probe.exe"
bare="$build/bench/quorvin-bare-window-probe.exe"
reference="$build/bench/quorvin-reference-window-probe.exe"

echo "== start-up to the first shown window (Wine)"
hyperfine --warmup 3 --runs 30 -N --export-markdown "$build/startup.md" \
    -n "bare Win32 window" "$run $bare" \
    -n "one Chinese label" "$run $reference --label" \
    -n "plain replica" "$run $reference" \
    -n "Quorvin window" "$run $probe"

workdir=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$workdir"; ./scripts/wine-session stop "$build"' EXIT
# The prefix's wineserver: the one whose folder is named after the prefix's device and inode.
serverdir=$(printf 'server-%x-%x' "$(stat -c %d "$build/wineprefix")" "$(stat -c %i "$build/wineprefix")")
server=""
for candidate in $(pgrep -x 'wineserver|wineserver64' || true); do
    if [ "$(basename "$(readlink "/proc/$candidate/cwd")")" = "$serverdir" ]; then
        server=$candidate
    fi
done
cpu() { if [ -n "$1" ]; then cut -d' ' -f1 "/proc/$1/schedstat"; else echo 0; fi; }
# CPU time of process $1 and of the wineserver over $2 seconds from now, as shares of a core.
cpu_over() {
    local before server_before after server_after
    before=$(cpu "$1")
    server_before=$(cpu "$server")
    sleep "$2"
    after=$(cpu "$1")
    server_after=$(cpu "$server")
    awk -v ns=$((after - before)) -v server=$((server_after - server_before)) -v s="$2" 'BEGIN {
        printf "%.3f%% of a core (%.1f ms in %d s); wineserver %.3f%% (%.1f ms)\n",
               ns / s / 1e7, ns / 1e6, s, server / s / 1e7, server / 1e6 }'
}

echo "== idle CPU of quorvin.exe over 10 s"
cp "$build/win32/quorvin.exe" "$workdir/"
"$run" "$workdir/quorvin.exe" &
pids+=($!)
sleep 12
echo "idle CPU: $(cpu_over "${pids[-1]}" 10)"
kill "${pids[-1]}" 2>/dev/null || true

echo "== CPU while the site refuses every connection (30 s from the click)"
# The probe starts the query as the button does; port 1 of 127.0.0.1 refuses every connection.
cp "$build/bench/quorvin-query-probe.exe" "$workdir/"
QUORVIN_SITE=127.0.0.1:1 "$run" "$workdir/quorvin-query-probe.exe" &
pids+=($!)
echo "CPU while the site refuses every connection: $(cpu_over "${pids[-1]}" 30)"
kill "${pids[-1]}" 2>/dev/null || true

echo "== the longest stall of the window during a query whose pages hold two cells of 15 MiB"
# The stand-in site of the Linux build makes the cells; the probe prints its figures and ends.
cmake --preset demo >/dev/null
cmake --build --preset demo --target quorvin-standin-site >/dev/null
build/demo/tools/standin-site/quorvin-standin-site --port 0 --lifetime 600 \
    --cell-bytes 15728640 >"$workdir/port" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$workdir/port" ] && break; sleep 0.1; done
for _ in 1 2 3; do
    QUORVIN_SITE="127.0.0.1:$(head -1 "$workdir/port")" timeout 300 \
        "$run" "$workdir/quorvin-query-probe.exe" stall | tr -d '\r'
done
