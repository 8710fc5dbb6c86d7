#!/usr/bin/env bash
# Makes the tests' certificates in FOLDER with the openssl program, every one for loopback
# only: a private CA (ca.pem) and another that signs nothing (other-ca.pem); signed by the first,
# for portal.quorvin-test.example, query.quorvin-test.example, localhost (a name a proxy looks
# up), 127.0.0.1 and ::1, a valid certificate (server.pem) and one that expired long ago
# (expired.pem); one for another name (other-name.pem); and a self-signed one for the same names
# (self-signed.pem). All share the key server.key.
# Usage: make_test_certificates.sh FOLDER
set -euo pipefail

folder=${1:?usage: make_test_certificates.sh FOLDER}
mkdir -p "$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The names the certificates are for, read by the configuration below.
export NAMES="DNS:portal.quorvin-test.example,DNS:query.quorvin-test.example,DNS:localhost"
NAMES="$NAMES,IP:127.0.0.1,IP:::1"
cat >"$work/ca.cnf" <<CONF
[ca]
default_ca = test_ca
[test_ca]
dir = $work
database = $work/index.txt
serial = $work/serial
new_certs_dir = $work
default_md = sha256
policy = any
copy_extensions = none
unique_subject = no
[any]
commonName = supplied
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = \$ENV::NAMES
[root]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
CONF
: >"$work/index.txt"
echo 1000 >"$work/serial"

quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }; }

quiet openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=Quorvin Test CA" \
    -config "$work/ca.cnf" -extensions root -keyout "$work/ca.key" -out "$folder/ca.pem"
quiet openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
    -subj "/CN=Quorvin Other Test CA" -config "$work/ca.cnf" -extensions root \
    -keyout "$work/other-ca.key" -out "$folder/other-ca.pem"
quiet openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$folder/server.key"
quiet openssl req -new -key "$folder/server.key" -subj "/CN=query.quorvin-test.example" \
    -out "$work/server.csr"

# Signs the request for NAMES with the private CA from START to END (openssl ca dates).
sign() {
    local out=$1 start=$2 end=$3
    quiet openssl ca -batch -config "$work/ca.cnf" -extensions server \
        -cert "$folder/ca.pem" -keyfile "$work/ca.key" -startdate "$start" -enddate "$end" \
        -notext -in "$work/server.csr" -out "$folder/$out"
}
from=$(date -u -d '-1 day' +%Y%m%d%H%M%SZ)
until=$(date -u -d '+3650 days' +%Y%m%d%H%M%SZ)
sign server.pem "$from" "$until"
sign expired.pem 20200101000000Z 20200201000000Z
quiet openssl req -x509 -key "$folder/server.key" -sha256 -days 3650 \
    -subj "/CN=query.quorvin-test.example" -config "$work/ca.cnf" -extensions server \
    -out "$folder/self-signed.pem"
NAMES="DNS:other.quorvin-test.example" sign other-name.pem "$from" "$until"
