#!/usr/bin/env bash
# Signs a Windows program in place (Authenticode, SHA-256) with the certificate and key that
# the environment names, and a time stamp where a time-stamp server is named:
#   ZELVAR_SIGN_CERT       the certificate (PEM; with its chain, if any)
#   ZELVAR_SIGN_KEY        its private key (PEM, not encrypted)
#   ZELVAR_SIGN_TIMESTAMP  optional: an RFC 3161 time-stamp server's http(s) address
#   scripts/sign-windows.sh FILE
# The Windows build's setup-signed target runs it on zelvar.scr, and NSIS on the uninstaller
# and the setup. Nothing of the key is printed or copied: osslsigncode reads it from its file.
set -euo pipefail
file=${1:?usage: sign-windows.sh FILE}
cert=${ZELVAR_SIGN_CERT:-}
key=${ZELVAR_SIGN_KEY:-}
if [[ -z "$cert" || -z "$key" ]]; then
  echo "sign-windows: ZELVAR_SIGN_CERT and ZELVAR_SIGN_KEY must both name PEM files" >&2
  exit 1
fi
for f in "$cert" "$key"; do
  [[ -f "$f" && -r "$f" ]] || { echo "sign-windows: cannot read $f" >&2; exit 1; }
done
timestamp=()
if [[ -n "${ZELVAR_SIGN_TIMESTAMP:-}" ]]; then
  [[ "$ZELVAR_SIGN_TIMESTAMP" =~ ^https?://[^[:space:]]+$ ]] ||
    { echo "sign-windows: ZELVAR_SIGN_TIMESTAMP is not an http(s) address" >&2; exit 1; }
  timestamp=(-ts "$ZELVAR_SIGN_TIMESTAMP")
fi
# osslsigncode writes a new file (never over an existing one); it then takes the original's
# place, next to it so that the move is a rename.
work=$(mktemp -d "$(dirname "$file")/.signing.XXXXXX")
trap 'rm -rf "$work"' EXIT
osslsigncode sign -certs "$cert" -key "$key" -h sha256 "${timestamp[@]}" -n Zelvar \
  -in "$file" -out "$work/signed" >/dev/null
chmod --reference="$file" "$work/signed"
mv -f "$work/signed" "$file"
