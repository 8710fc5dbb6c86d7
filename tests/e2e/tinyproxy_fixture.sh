#!/usr/bin/env bash
# tinyproxy from Debian as an HTTP proxy on loopback for the Windows programs' tests under Wine,
# started by ctest before them and stopped after them: in the foreground, its configuration,
# log and pid file in FOLDER, on a free port that goes to FOLDER/tinyproxy.port. It stops by
# itself after 600 s should nobody stop it.
# Usage: tinyproxy_fixture.sh start TINYPROXY FOLDER | stop FOLDER
set -euo pipefail

accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Starts tinyproxy on a port that nothing answered on a moment ago; false when it did not come up.
start_tinyproxy() {
    local program=$1 dir=$2 port
    port=$((20000 + RANDOM % 40000))
    accepts "$port" && return 1
    printf 'Port %s\nListen 127.0.0.1\nTimeout 30\nMaxClients 16\n' "$port" >"$dir/tinyproxy.conf"
    printf 'LogFile "%s/tinyproxy.log"\nLogLevel Info\nPidFile "%s/tinyproxy.pid"\n' "$dir" "$dir" \
        >>"$dir/tinyproxy.conf"
    setsid timeout 600 "$program" -d -c "$dir/tinyproxy.conf" </dev/null >>"$dir/tinyproxy.out" 2>&1 &
    echo $! >"$dir/tinyproxy.group"
    for _ in $(seq 100); do
        if accepts "$port"; then
            echo "$port" >"$dir/tinyproxy.port"
            return 0
        fi
        kill -0 "$(cat "$dir/tinyproxy.group")" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

stop_tinyproxy() {
    [ -f "$1/tinyproxy.group" ] && kill -- "-$(cat "$1/tinyproxy.group")" 2>/dev/null || true
    rm -f "$1/tinyproxy.group"
}

case "$1" in
start)
    program=$2 dir=$(mkdir -p "$3" && cd "$3" && pwd)
    stop_tinyproxy "$dir"
    rm -f "$dir/tinyproxy.port" "$dir/tinyproxy.log"
    for _ in 1 2 3; do
        start_tinyproxy "$program" "$dir" && exit 0
        stop_tinyproxy "$dir"
    done
    echo "tinyproxy did not start; see $dir/tinyproxy.out" >&2
    exit 1
    ;;
stop)
    stop_tinyproxy "$2"
    ;;
esac
