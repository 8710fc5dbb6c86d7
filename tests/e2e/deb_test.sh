#!/usr/bin/env bash
# The Debian packages' round trip: cpack makes the two (quorvin, and quorvin-standin-site), lintian
# finds no error and no warning in them, apt-get installs them into this machine (CI runs as
# root), and the installed /usr/bin/quorvin runs against the installed stand-in site in a
# virtual X server, where its inputs are typed and a whole query runs; SIGTERM then ends it, and
# the inputs must be in the user's configuration folder. The installed quorvin-query runs a
# query too and reads that folder's config.ini; its Chinese man page is found, and its bash
# completion loads. The packages are removed again whatever happens.
# Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
installed=""
apt_options=(-y -q -o DPkg::Lock::Timeout=300)
export DEBIAN_FRONTEND=noninteractive
test_name="deb test"
source "$(dirname "$0")/script_support.sh"
on_cleanup() {
    if [ -n "$installed" ]; then
        apt-get "${apt_options[@]}" purge quorvin quorvin-standin-site >"$work/purge.log" 2>&1 ||
            { cat "$work/purge.log" >&2; echo "deb test: the packages could not be removed" >&2; }
    fi
}

# Installing a package takes root: skipped (77) for anyone else.
[ "$(id -u)" -eq 0 ] || { echo "deb test: skipped, installing a package takes root"; exit 77; }
for package in quorvin quorvin-standin-site; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        fail "a $package package is installed on this machine already; this test installs and removes its own, so remove that one first"
    fi
done

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log") || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/out/quorvin_*_amd64.deb)
standin_deb=$(ls "$work"/out/quorvin-standin-site_*_amd64.deb)
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "the dependencies do not come from the program's libraries"
dpkg-deb -f "$deb" Depends | grep -q "libssl3" || fail "quorvin does not depend on OpenSSL's library"
! dpkg-deb -f "$deb" Depends | grep -q "httplib" || fail "quorvin depends on what only the stand-in site needs"
dpkg-deb -f "$standin_deb" Depends | grep -q "libcpp-httplib" || fail "the stand-in site's package lacks its library"
dpkg-deb -f "$deb" Depends | grep -q "qt6-translations-l10n" || fail "quorvin does not depend on Qt's Chinese texts"
dpkg-deb -f "$deb" Recommends | grep -q "qt6-wayland" || fail "quorvin does not recommend Qt's Wayland plugin"
for package in "$deb" "$standin_deb"; do
    lintian "$package" >"$work/lintian.log" 2>&1 || true
    ! grep -E "^(E|W):" "$work/lintian.log" ||
        fail "lintian finds errors or warnings in $(basename "$package")"
done

installed=yes
apt-get "${apt_options[@]}" install --no-install-recommends "$deb" "$standin_deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "apt-get could not install $(basename "$deb") and $(basename "$standin_deb")"; }
[ -x /usr/bin/quorvin ] && [ -d /usr/share/quorvin ] || fail "the package did not install the tree"

export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir "$HOME"
/usr/bin/quorvin-standin-site --port 0 --lifetime 120 >"$work/port" 2>"$work/site.log" &
pids+=($!)
wait_for '[ -s "$work/port" ]' 100 || fail "the stand-in site did not start"
port=$(head -n 1 "$work/port")

export port work
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -u
    QUORVIN_SITE="127.0.0.1:$port" /usr/bin/quorvin 2>"$work/quorvin.log" &
    quorvin=$!
    window=""
    for _ in $(seq 100); do
        # The class of the window must be the StartupWMClass of the desktop entry.
        window=$(xdotool search --class "^quorvin\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "no window of class quorvin" >&2; kill $quorvin; exit 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.3
    xdotool type --delay 20 A12345
    xdotool key Return
    xdotool type --delay 20 123456
    xdotool key Return
    for _ in $(seq 100); do
        grep -q "wzcx_detail.jsp" "$work/site.log" && break
        sleep 0.1
    done
    kill -TERM $quorvin
    wait $quorvin
    status=$?
    grep -q "wzcx_detail.jsp" "$work/site.log" || { echo "no whole query" >&2; exit 1; }
    [ $status -eq 0 ] || { echo "quorvin ended with $status on SIGTERM" >&2; exit 1; }
' || { cat "$work/site.log" "$work/quorvin.log" >&2; fail "the installed program did not run a query and end on SIGTERM"; }

config="$HOME/.config/quorvin/config.ini"
[ -f "$config" ] || fail "no $config"
[ "$(tr -d '\r' <"$config")" = "$(printf '[Car]\nCarCode=A12345\nEngCode=123456')" ] ||
    { cat "$config" >&2; fail "$config does not hold the typed inputs"; }
[ ! -e /usr/bin/config.ini ] || fail "config.ini was written beside the installed program"

# quorvin-query runs from /usr/bin and reads the same config.ini: there a [Site] section names
# a host that cannot be looked up, and the query halts on it.
QUORVIN_SITE="127.0.0.1:$port" /usr/bin/quorvin-query --json 京 A12345 123456 >"$work/query.json" ||
    fail "the installed quorvin-query did not run a query"
grep -q '"outcome":"done"' "$work/query.json" || fail "the installed quorvin-query: $(cat "$work/query.json")"
# (A first label over 63 characters: the resolver refuses it without asking any name server.)
unresolvable="quorvin-test-$(printf 'x%.0s' $(seq 60)).invalid"
printf '\r\n[Site]\r\nPortalHost=%s\r\n' "$unresolvable" >>"$config"
status=0
/usr/bin/quorvin-query 京 A12345 123456 >"$work/query.txt" || status=$?
[ $status -eq 1 ] && grep -q "the name $unresolvable could not be looked up" "$work/query.txt" ||
    { cat "$work/query.txt" >&2; fail "the installed quorvin-query did not take the site's name from $config"; }
man -w quorvin-query >/dev/null || fail "no man page for quorvin-query"
man -L zh_CN -w quorvin-query | grep -q "/zh_CN/" || fail "no Chinese man page for quorvin-query"
# Its completions load as bash-completion loads them, by the command's name.
bash -c 'source /usr/share/bash-completion/completions/quorvin-query && complete -p quorvin-query' \
    >"$work/complete.txt" 2>&1 || { cat "$work/complete.txt" >&2; fail "the bash completion does not load"; }
grep -qx "complete -F _quorvin_query quorvin-query" "$work/complete.txt" ||
    fail "the bash completion is not for quorvin-query: $(cat "$work/complete.txt")"
[ -f /usr/share/zsh/vendor-completions/_quorvin-query ] && [ -f /usr/share/fish/vendor_completions.d/quorvin-query.fish ] ||
    fail "no zsh or fish completion for quorvin-query"
echo "deb test: $(basename "$deb") installs, runs from /usr/bin, keeps its inputs in $config"
