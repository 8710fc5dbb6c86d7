#!/usr/bin/env bash
# TLS servers on loopback for the Windows programs' tests under Wine, which cannot start Linux
# processes themselves: nginx from Debian, started by ctest before those tests and stopped after
# them, one server for each certificate of tests/support/make_test_certificates.sh (made into
# FOLDER/certs): "site" (server.pem), "other" (other-name.pem) and "expired" (expired.pem); and
# "old", with site's certificate but TLS 1.0 and 1.1 alone. Each
# serves FOLDER/www: hello.txt, and large.txt (200,000 bytes, "0123456789abcdef" over and over).
# Their ports go to FOLDER/ports, a line "NAME PORT" each.
# nginx stops by itself after 600 s should nobody stop it.
# Usage: tls_site_fixture.sh start NGINX FOLDER | stop FOLDER
set -euo pipefail

# A port on 127.0.0.1 that nothing answers on now.
free_port() {
    local port
    for _ in $(seq 50); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    return 1
}

accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

configure() {
    local dir=$1
    printf 'daemon off;\nmaster_process off;\nworker_processes 1;\npid %s/nginx.pid;\n' "$dir"
    printf 'error_log %s/error.log info;\nevents { worker_connections 64; }\nhttp {\n' "$dir"
    printf '    access_log %s/access.log;\n' "$dir"
    for temp in client_body proxy fastcgi uwsgi scgi; do
        printf '    %s_temp_path %s/%s;\n' "$temp" "$dir" "$temp"
    done
    local certificate protocols
    while read -r name port; do
        protocols="TLSv1.2 TLSv1.3"
        case "$name" in
            site) certificate=server.pem ;;
            other) certificate=other-name.pem ;;
            expired) certificate=expired.pem ;;
            old)
                # OpenSSL's security level 0 lets these old protocols be spoken at all.
                certificate=server.pem
                protocols="TLSv1 TLSv1.1;\n        ssl_ciphers DEFAULT:@SECLEVEL=0" ;;
        esac
        printf '    server {\n        listen 127.0.0.1:%s ssl;\n' "$port"
        printf '        ssl_certificate %s/certs/%s;\n' "$dir" "$certificate"
        printf '        ssl_certificate_key %s/certs/server.key;\n' "$dir"
        printf "        ssl_protocols $protocols;\n"
        printf '        root %s/www;\n    }\n' "$dir"
    done <"$dir/ports"
    printf '}\n'
}

# Starts nginx on fresh ports; false when it did not come up (a port taken meanwhile).
start_nginx() {
    local nginx=$1 dir=$2 name
    : >"$dir/ports"
    for name in site other expired old; do echo "$name $(free_port)" >>"$dir/ports"; done
    configure "$dir" >"$dir/nginx.conf"
    setsid timeout 600 "$nginx" -p "$dir/" -c "$dir/nginx.conf" -e "$dir/error.log" \
        </dev/null >>"$dir/nginx.out" 2>&1 &
    echo $! >"$dir/nginx.group"
    for _ in $(seq 100); do
        local up=0
        while read -r name port; do accepts "$port" && up=$((up + 1)); done <"$dir/ports"
        [ "$up" -eq 4 ] && return 0
        kill -0 "$(cat "$dir/nginx.group")" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

stop_nginx() {
    [ -f "$1/nginx.group" ] && kill -- "-$(cat "$1/nginx.group")" 2>/dev/null || true
    rm -f "$1/nginx.group"
}

case "$1" in
start)
    nginx=$2 dir=$(mkdir -p "$3" && cd "$3" && pwd)
    stop_nginx "$dir"
    rm -rf "$dir/certs" "$dir/www"
    "$(dirname "$0")/../support/make_test_certificates.sh" "$dir/certs" >"$dir/certs.log" 2>&1
    mkdir -p "$dir/www"
    printf 'hello over TLS\n' >"$dir/www/hello.txt"
    for _ in $(seq 12500); do printf '0123456789abcdef'; done >"$dir/www/large.txt"
    for _ in 1 2 3; do
        start_nginx "$nginx" "$dir" && exit 0
        stop_nginx "$dir"
    done
    echo "nginx did not start; see $dir/error.log" >&2
    exit 1
    ;;
stop)
    stop_nginx "$2"
    ;;
esac
