#!/usr/bin/env bash
# quorvin-query.exe under Wine over https (Schannel), against servers that ctest started on
# loopback (Linux processes): the stand-in site serving the test certificate, trusted through
# CAFile=, gives the golden output byte for byte as over http; without CAFile=, and from servers
# whose certificate has expired or is for another name, the query halts at the handshake and
# says why (exit status 1).
# Usage: windows_https_query_test.sh QUORVIN_QUERY_EXE WINE_RUN TLS_STANDIN_PORT_FILE TLS_SITE
#        GOLDEN_FOLDER   (TLS_SITE: the folder of tests/e2e/tls_site_fixture.sh)
set -euo pipefail
exe=$1
run=$2
standin=$(head -n 1 "$3")
site=$4
golden=$5
test_name="quorvin-query.exe over https under Wine"
source "$(dirname "$0")/../e2e/script_support.sh"

export LC_ALL=C.UTF-8
mask() { sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/YYYY-MM-DD hh:mm:ss/g'; }
port_of() { awk -v name="$1" '$1 == name { print $2 }' "$site/ports"; }

# config.ini naming both hosts with https, and CAFile= when given (as Windows names the file).
write_config() {
    printf '[Site]\r\nPortalHost=https://portal.quorvin-test.example\r\n' >"$work/$1.ini"
    printf 'QueryHost=https://query.quorvin-test.example\r\n' >>"$work/$1.ini"
    [ -z "${2:-}" ] || printf 'CAFile=Z:%s\r\n' "$2" >>"$work/$1.ini"
}
write_config trusted "$site/certs/ca.pem"
write_config untrusted

# query NAME CONFIG PORT: one vehicle, its JSON in $work/NAME.json; the exit status is echoed.
query() {
    local status=0
    QUORVIN_SITE=127.0.0.1:$3 "$run" "$exe" --config "$work/$2.ini" --json 京 A12345 123456 \
        >"$work/$1.json" 2>"$work/$1.err" || status=$?
    echo "$status"
}

status=$(query trusted trusted "$standin")
[ "$status" -eq 0 ] || { cat "$work/trusted.err" >&2; fail "the trusted site ended with status $status"; }
mask <"$work/trusted.json" | cmp -s - "$golden/a12345.json" ||
    { diff <(mask <"$work/trusted.json") "$golden/a12345.json" >&2 || true; fail "over https: not the golden output"; }

# Each refusal: the server, config.ini, and the reason quorvin-query gives.
while IFS='|' read -r name server config reason; do
    status=$(query "$name" "$config" "$(port_of "$server")")
    [ "$status" -eq 1 ] || fail "$name: status $status, not 1"
    grep -qF "\"outcome\":\"halted\",\"message\":\"$reason\"" "$work/$name.json" ||
        { cat "$work/$name.json" "$work/$name.err" >&2; fail "$name: not halted with \"$reason\""; }
done <<'CASES'
untrusted|site|untrusted|the certificate of portal.quorvin-test.example is not trusted
expired|expired|trusted|the certificate of portal.quorvin-test.example has expired or is not valid yet
other_name|other|trusted|the certificate is not for the name portal.quorvin-test.example
CASES
echo "$test_name: the golden output over a trusted session, and each refusal with its reason"
