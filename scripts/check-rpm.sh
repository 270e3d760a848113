#!/usr/bin/env bash
# Checks zelvar.spec: rpmbuild builds the packages from the source release (zelvar.spec inside
# it, as rpmbuild -ta does), the unit tests of its %check pass, rpmlint reports no error, and
# each RPM holds the same files in the same places as the .deb of the same name.
#   scripts/check-rpm.sh dist/zelvar-<version>.tar.gz dist/zelvar_<version>_amd64.deb [PLASMA_DEB]
# rpm alone (Debian's) checks no build dependency (--nodeps): this machine's -dev packages
# stand in for Fedora's; rpmlint reads Fedora's settings from packaging/rpm/rpmlint.toml.
# The KDE wallpaper package is built where the release has it and Qt 5 Quick is installed;
# PLASMA_DEB, the zelvar-plasma .deb, is then compared with it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/package-files.sh
source "$here/lib/package-files.sh"
release=$(realpath "$1")
deb=$(realpath "$2")
plasma_deb=${3:+$(realpath "$3")}
failures=0
fail() { echo "check-rpm: $*" >&2; failures=$((failures + 1)); }

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
name=$(basename "$release" .tar.gz)
with=(--without plasma)
if release_builds_plasma "$release"; then with=(--with plasma); fi
# Fedora's /bin/sh is bash; rpm's brp-compress, which compresses the manual page, needs bash
# (`read -d`), which Debian's /bin/sh is not.
if ! rpmbuild --define "_topdir $top" \
  --define "__brp_compress /bin/bash %{_rpmconfigdir}/brp-compress %{_prefix}" --nodeps "${with[@]}" -ta "$release" >"$top/build.log" 2>&1; then
  tail -n 40 "$top/build.log" >&2
  fail "rpmbuild failed (${with[*]})"
fi
grep -q '100% tests passed' "$top/build.log" || fail "%check ran no passing unit tests"

tar -xzOf "$release" "$name/packaging/rpm/zelvar.spec" >"$top/zelvar.spec"
mapfile -t rpms < <(find "$top/RPMS" -name '*.rpm' | sort)
mapfile -t srpms < <(find "$top/SRPMS" -name '*.rpm')
if ((${#rpms[@]} > 0)); then
  # rpmlint's summary line: "N packages and M specfiles checked; E errors, W warnings".
  tar -xzOf "$release" "$name/packaging/rpm/rpmlint.toml" >"$top/rpmlint.toml"
  lint=$(rpmlint --config "$top/rpmlint.toml" "$top/zelvar.spec" "${srpms[@]}" "${rpms[@]}" 2>&1 || true)
  summary=$(grep -E '[0-9]+ errors?, [0-9]+ warnings?' <<<"$lint" | tail -n 1)
  errors=$(sed -E 's/.* ([0-9]+) errors?,.*/\1/' <<<"$summary")
  if [[ -z "$summary" || "$errors" != 0 ]]; then
    echo "$lint" >&2
    fail "rpmlint reports errors: ${summary:-no summary}"
  else
    grep -E ': (W|E): ' <<<"$lint" >&2 || true
  fi
fi

compare() {
  local rpm=$1 deb=$2
  local expected actual
  expected=$(deb_files_as "$deb" zelvar)
  actual=$(rpm_files "$rpm")
  [[ "$actual" == "$expected" ]] || fail "$(basename "$rpm") and $(basename "$deb") differ:
$(diff <(echo "$expected") <(echo "$actual") || true)"
}
main=$(printf '%s\n' "${rpms[@]}" | grep -E '/zelvar-[0-9][^/]*\.rpm$' || true)
if [[ -n "$main" ]]; then compare "$main" "$deb"; else fail "no zelvar RPM"; fi
plasma=$(printf '%s\n' "${rpms[@]}" | grep -E '/zelvar-plasma-[0-9][^/]*\.rpm$' || true)
if [[ "${with[*]}" == "--with plasma" ]]; then
  if [[ -z "$plasma" ]]; then
    fail "no zelvar-plasma RPM"
  elif [[ -n "$plasma_deb" ]]; then
    compare "$plasma" "$plasma_deb"
  fi
fi

if ((failures > 0)); then
  echo "check-rpm: $failures problem(s) with the RPM build of $(basename "$release")" >&2
  exit 1
fi
echo "check-rpm: $(printf '%s ' "${rpms[@]##*/}")built ${with[*]}, lint-clean and hold the .deb's files"
