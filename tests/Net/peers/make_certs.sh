#!/usr/bin/env bash
# Makes the certificates of the TLS tests in folder $1:
#   ca.pem          the test CA that the tests trust
#   good.*          localhost / 127.0.0.1, signed by the CA, valid now
#   expired.*       the same names, signed by the CA, expired in 2020
#   wronghost.*     other.example only, signed by the CA
#   selfsigned.*    localhost, signed by itself
#   untrusted.*     localhost, signed by a CA that nobody trusts
set -euo pipefail
cd "$1"

new_key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }

new_ca() {
  new_key "$1.key"
  openssl req -x509 -new -key "$1.key" -subj "/CN=$2" -days 2 -out "$1.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
  mkdir -p "$1.db/certs"
  : >"$1.db/index.txt"
  cat >"$1.cnf" <<CNF
[ ca ]
default_ca = this_ca
[ this_ca ]
database = $1.db/index.txt
new_certs_dir = $1.db/certs
serial = $1.db/serial
default_md = sha256
policy = any_name
unique_subject = no
[ any_name ]
commonName = supplied
CNF
}

# leaf NAME CA SAN START END
leaf() {
  new_key "$1.key"
  openssl req -new -key "$1.key" -subj "/CN=$1" -out "$1.csr"
  printf 'basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' "$3" >"$1.ext"
  openssl ca -batch -notext -rand_serial -config "$2.cnf" -cert "$2.pem" -keyfile "$2.key" \
    -in "$1.csr" -out "$1.pem" -startdate "$4" -enddate "$5" -extfile "$1.ext" 2>/dev/null
}

now=$(date -u -d '-1 hour' +%Y%m%d%H%M%SZ)
later=$(date -u -d '+2 days' +%Y%m%d%H%M%SZ)
names="DNS:localhost,IP:127.0.0.1"

new_ca ca "Zelvane Test CA"
new_ca rogue "Rogue Test CA"
leaf good ca "$names" "$now" "$later"
leaf expired ca "$names" 20200101000000Z 20200201000000Z
leaf wronghost ca "DNS:other.example" "$now" "$later"
leaf untrusted rogue "$names" "$now" "$later"
new_key selfsigned.key
openssl req -x509 -new -key selfsigned.key -subj "/CN=localhost" -days 2 -out selfsigned.pem \
  -addext "subjectAltName=$names"
