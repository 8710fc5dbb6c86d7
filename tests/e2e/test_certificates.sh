#!/usr/bin/env bash
# Makes the TLS tests' certificates with the openssl command into FOLDER: a test CA (ca.crt),
# another CA that signs nothing here (other-ca.crt), and with one key (server.key) the servers'
# certificates, each signed by the test CA: site.crt for query.quorvin-test.example,
# portal.quorvin-test.example, localhost (a name a proxy looks up), 127.0.0.1 and ::1; other.crt
# for elsewhere.quorvin-test.example alone; expired.crt as site.crt but valid in 2020 only.
# Usage: test_certificates.sh FOLDER
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"

key() { openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$1" 2>/dev/null; }
authority() {
    key "$1.key"
    openssl req -x509 -new -key "$1.key" -sha256 -days 30 -subj "/CN=$2" -out "$1.crt" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
}
authority ca "Quorvin Test CA"
authority other-ca "Quorvin Other Test CA"
key server.key

# The test CA signs with `openssl ca`, which alone sets both dates of a certificate.
mkdir -p signed
: >index.txt
echo 01 >serial
cat >ca.cnf <<CONF
[ca]
default_ca = test
[test]
dir = .
database = index.txt
serial = serial
new_certs_dir = signed
certificate = ca.crt
private_key = ca.key
default_md = sha256
policy = any
unique_subject = no
copy_extensions = none
[any]
commonName = supplied
CONF

# sign NAME COMMON_NAME SUBJECT_ALT_NAMES START END
sign() {
    printf 'basicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' \
        "$3" >"$1.ext"
    openssl req -new -key server.key -subj "/CN=$2" -out "$1.csr"
    openssl ca -batch -config ca.cnf -rand_serial -notext -extfile "$1.ext" \
        -startdate "$4" -enddate "$5" -in "$1.csr" -out "$1.crt" 2>/dev/null
}
now=$(date -u +%Y%m%d%H%M%SZ)
later=$(date -u -d '+30 days' +%Y%m%d%H%M%SZ)
names="DNS:query.quorvin-test.example,DNS:portal.quorvin-test.example,DNS:localhost"
names="$names,IP:127.0.0.1,IP:::1"
sign site query.quorvin-test.example "$names" "$now" "$later"
sign other elsewhere.quorvin-test.example "DNS:elsewhere.quorvin-test.example" "$now" "$later"
sign expired query.quorvin-test.example "$names" 20200101000000Z 20201231000000Z
