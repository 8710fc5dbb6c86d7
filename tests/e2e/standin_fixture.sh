#!/usr/bin/env bash
# Starts the stand-in site (a Linux program) for the Windows programs' tests under Wine, and
# stops it: standin_fixture.sh start PROGRAM FOLDER [ARGUMENT...] | stop FOLDER, the arguments
# going to the site (--tls-certificate FILE --tls-key FILE for https). The port goes to
# FOLDER/standin.port; the site stops by itself after 600 s should nobody stop it.
set -euo pipefail
case "$1" in
start)
    mkdir -p "$3"
    rm -f "$3/standin.port"
    setsid "$2" --port 0 --lifetime 600 "${@:4}" >"$3/standin.port" 2>"$3/standin.log" </dev/null &
    echo $! >"$3/standin.pid"
    for _ in $(seq 100); do
        [ -s "$3/standin.port" ] && exit 0
        sleep 0.1
    done
    echo "the stand-in site did not start" >&2
    exit 1
    ;;
stop)
    [ -f "$2/standin.pid" ] && kill "$(cat "$2/standin.pid")" 2>/dev/null || true
    rm -f "$2/standin.pid"
    ;;
esac
