#!/usr/bin/env bash
# The packages are reproducible: cpack run twice over one build, at two times and into two
# folders, makes the same bytes of both .debs and of the portable .tar.gz; every member and every
# file in them is dated at the time of the changelog's latest entry, not at the build's or the
# files' own; and a SOURCE_DATE_EPOCH in the environment dates them instead.
# Usage: reproducible_packages_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
test_name="reproducible packages test"
source "$(dirname "$0")/script_support.sh"

# package FOLDER [NAME=VALUE...]: the packages made into FOLDER, with those in the environment
# (and the umask of scripts/package).
package() {
    local folder=$1
    shift
    (cd "$build" && umask 022 &&
        env -u SOURCE_DATE_EPOCH "$@" cpack -G "DEB;TGZ" -B "$folder" >"$work/cpack.log" 2>&1) ||
        { cat "$work/cpack.log" >&2; fail "cpack failed"; }
}

# dates PACKAGE: the distinct times (UTC) of its members and of the files they hold.
dates() {
    case $1 in
        *.deb)
            TZ=UTC ar tv "$1" | awk '{ print "ar", $4, $5, $6, $7 }'
            for part in --ctrl-tarfile --fsys-tarfile; do
                dpkg-deb "$part" "$1" | tar -tv --utc --full-time | awk '{ print $4, $5 }'
            done ;;
        *.tar.gz) tar -tzv --utc --full-time -f "$1" | awk '{ print $4, $5 }' ;;
    esac | sort -u
}

# expect_dates PACKAGE EPOCH: every time in PACKAGE is EPOCH.
expect_dates() {
    local expected
    expected=$(date -u -d "@$2" '+%F %T')
    case $1 in *.deb) expected+=$'\n'$(TZ=UTC date -d "@$2" '+ar %b %e %H:%M %Y' | tr -s ' ') ;; esac
    diff <(echo "$expected" | sort -u) <(dates "$1") >&2 ||
        fail "$(basename "$1") carries times other than $(date -u -d "@$2") (< expected, > found)"
}

release=$(dpkg-parsechangelog -l "$build/changelog.Debian" -STimestamp)
package "$work/first"
package "$work/second build"
packages=("$work"/first/quorvin*.deb "$work"/first/quorvin-*.tar.gz)
[ ${#packages[@]} -eq 3 ] || fail "cpack made ${packages[*]}"
for made in "${packages[@]}"; do
    cmp "$made" "$work/second build/$(basename "$made")" >&2 ||
        fail "$(basename "$made") differs between two builds of one tree"
    expect_dates "$made" "$release"
done

later=$((release + 86400))
package "$work/third" SOURCE_DATE_EPOCH=$later
expect_dates "$(ls "$work"/third/quorvin_*.deb)" "$later"
echo "reproducible packages test: $(cd "$work/first" && ls quorvin*.deb quorvin-*.tar.gz | tr '\n' ' ')are the same bytes twice, dated $(date -u -d "@$release")"
