#!/usr/bin/env bash
# Checks the signing of the Windows files with a throwaway self-signed certificate: the
# Windows build's setup-signed target signs zelvar.scr, the uninstaller and the setup with it
# (osslsigncode verify passes, SHA-256), and under Wine the signed setup installs signed files
# and the signed saver still shows the rain.
#   scripts/check-signing.sh build/<linux build>/tests/wine/wine_tests
# Needs the Windows build (cmake --preset windows). Leaves no signed file behind: they carry a
# certificate nobody trusts.
set -euo pipefail
cd "$(dirname "$0")/.."
wine_tests=$(realpath "$1")
work=$(mktemp -d)
cleanup() { rm -rf "$work" build/windows/signed; }
trap cleanup EXIT
chmod 700 "$work"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zelvar throwaway test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
export ZELVAR_SIGN_CERT=$work/cert.pem ZELVAR_SIGN_KEY=$work/key.pem
unset ZELVAR_SIGN_TIMESTAMP
failures=0
fail() { echo "check-signing: $*" >&2; failures=$((failures + 1)); }

rm -rf build/windows/signed
cmake --build --preset windows --target setup-signed >/dev/null || fail "the setup-signed target"
for f in build/windows/signed/zelvar.scr build/windows/signed/zelvar-*-setup.exe; do
  out=$(osslsigncode verify -CAfile "$ZELVAR_SIGN_CERT" -in "$f" 2>&1) || true
  if ! grep -q "Signature verification: ok" <<<"$out" || ! grep -q SHA256 <<<"$out"; then
    fail "$f is not signed as it should be:
$out"
  fi
done
# The unsigned build's own files stay unsigned.
if osslsigncode verify -CAfile "$ZELVAR_SIGN_CERT" -in build/windows/app/zelvar.scr >/dev/null 2>&1; then
  fail "build/windows/app/zelvar.scr, the unsigned build's, carries a signature"
fi
"$wine_tests" --gtest_filter='WineSetupTest.TheSignedSetup*' --gtest_brief=1 ||
  fail "the signed setup under Wine"

if ((failures > 0)); then
  echo "check-signing: $failures problem(s)" >&2
  exit 1
fi
echo "check-signing: zelvar.scr, the uninstaller and the setup are signed and run under Wine"
