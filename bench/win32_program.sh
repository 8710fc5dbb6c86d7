#!/usr/bin/env bash
# The Windows program under Wine: start-up to the first shown window beside a bare Win32
# window of the same size (hyperfine; both include starting a Wine process), and the idle CPU
# of a running quorvin.exe over 10 s, from the scheduler's statistics of its process and of the
# prefix's wineserver (/proc/PID/schedstat: nanoseconds on a CPU).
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

echo "== start-up to the first shown window (Wine)"
hyperfine --warmup 3 --runs 20 -N --export-markdown "$build/startup.md" \
    -n "bare Win32 window" "$run $probe bare" \
    -n "Quorvin window" "$run $probe"

echo "== idle CPU of quorvin.exe over 10 s"
workdir=$(mktemp -d)
cp "$build/win32/quorvin.exe" "$workdir/"
"$run" "$workdir/quorvin.exe" &
pid=$!
# The prefix's wineserver: the one whose folder is named after the prefix's device and inode.
serverdir=$(printf 'server-%x-%x' "$(stat -c %d "$build/wineprefix")" "$(stat -c %i "$build/wineprefix")")
server=""
for candidate in $(pgrep -x 'wineserver|wineserver64' || true); do
    if [ "$(basename "$(readlink "/proc/$candidate/cwd")")" = "$serverdir" ]; then
        server=$candidate
    fi
done
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$workdir"; ./scripts/wine-session stop "$build"' EXIT
sleep 12
cpu() { cut -d' ' -f1 "/proc/$1/schedstat"; }
before=$(cpu $pid)
server_before=$([ -n "$server" ] && cpu "$server" || echo 0)
sleep 10
after=$(cpu $pid)
server_after=$([ -n "$server" ] && cpu "$server" || echo 0)
awk -v ns=$((after - before)) -v server=$((server_after - server_before)) 'BEGIN {
    printf "idle CPU: %.3f%% of a core (%.1f ms in 10 s); wineserver %.3f%% (%.1f ms)\n",
           ns / 1e8, ns / 1e6, server / 1e8, server / 1e6 }'
