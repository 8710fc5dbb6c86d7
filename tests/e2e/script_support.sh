# Sourced by the end-to-end test scripts, after setting `test_name`: a work folder and a list of
# background processes (`pids`), both gone when the script ends, whatever happens (a script
# that has more to undo defines `on_cleanup`, which runs once the processes have ended); `fail`
# with the test's name; and bounded waits.
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if declare -F on_cleanup >/dev/null; then on_cleanup; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "$test_name: $*" >&2; exit 1; }

# Waits (at most $2 tenths of a second) until the command $1 succeeds.
wait_for() {
    for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done
    return 1
}
