#!/usr/bin/env bash
# quorvin-query.exe under Wine through the proxy that Internet Options name for the user (the
# registry of the tests' Wine prefix, set here and put back as it was): tinyproxy from Debian,
# which ctest started on loopback, carries a plain site's requests in the absolute form and an
# https site's session through a CONNECT tunnel, and either query gives the golden output. The
# sites are named localhost, which the proxy looks up; every name with a dot and every IPv6
# address is kept off the proxy, so the other tests running meanwhile (127.0.0.1, ::1) are not
# sent to it.
# Usage: windows_proxy_query_test.sh QUORVIN_QUERY_EXE WINE_RUN STANDIN_PORT_FILE
#        TLS_STANDIN_PORT_FILE TLS_SITE TINYPROXY_FOLDER GOLDEN_FOLDER
set -euo pipefail
exe=$1
run=$2
plain=$(head -n 1 "$3")
tls=$(head -n 1 "$4")
site=$5
proxy_folder=$6
golden=$7
proxy=$(head -n 1 "$proxy_folder/tinyproxy.port")
test_name="quorvin-query.exe through the system's proxy under Wine"
source "$(dirname "$0")/../e2e/script_support.sh"

export LC_ALL=C.UTF-8
unset QUORVIN_SITE  # it would send every connection to the site, past any proxy
mask() { sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/YYYY-MM-DD hh:mm:ss/g'; }
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
reg() { "$run" reg "$@" </dev/null >>"$work/reg.log" 2>&1; }

# The user's Internet Options as they were come back when the test ends.
reg export "$key" "Z:$work/saved.reg" /y || fail "Internet Settings could not be saved"
on_cleanup() {
    for value in ProxyEnable ProxyServer ProxyOverride; do reg delete "$key" /v "$value" /f || true; done
    reg import "Z:$work/saved.reg" || echo "$test_name: Internet Settings not put back" >&2
}
reg add "$key" /v ProxyEnable /t REG_DWORD /d 1 /f
reg add "$key" /v ProxyServer /t REG_SZ /d "127.0.0.1:$proxy" /f
reg add "$key" /v ProxyOverride /t REG_SZ /d '*.*;*::*' /f

# Each case: its scheme, the site's port, CAFile= when it has one, and what the proxy was asked.
while IFS='|' read -r name scheme port cafile asked; do
    printf '[Site]\r\nPortalHost=%s://localhost:%s\r\nQueryHost=%s://localhost:%s\r\n' \
        "$scheme" "$port" "$scheme" "$port" >"$work/$name.ini"
    [ -z "$cafile" ] || printf 'CAFile=Z:%s\r\n' "$cafile" >>"$work/$name.ini"
    status=0
    "$run" "$exe" --config "$work/$name.ini" --json 京 A12345 123456 >"$work/$name.json" \
        2>"$work/$name.err" || status=$?
    [ "$status" -eq 0 ] || { cat "$work/$name.json" "$work/$name.err" >&2; fail "$name: status $status"; }
    mask <"$work/$name.json" | cmp -s - "$golden/a12345.json" ||
        { diff <(mask <"$work/$name.json") "$golden/a12345.json" >&2 || true; fail "$name: not the golden output"; }
    # tinyproxy logs each request it takes as "Request (file descriptor N): " and its line.
    grep -qF "): $asked" "$proxy_folder/tinyproxy.log" ||
        { tail -n 20 "$proxy_folder/tinyproxy.log" >&2; fail "$name: the proxy was not asked \"$asked\""; }
done <<CASES
http|http|$plain||POST http://localhost:$plain/jgjww/wzcx/wzcx_preview.jsp HTTP/1.1
https|https|$tls|$site/certs/ca.pem|CONNECT localhost:$tls HTTP/1.1
CASES
echo "$test_name: a plain site in the absolute form and an https site through a tunnel"
