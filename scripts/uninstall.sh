#!/usr/bin/env bash
# Undoes a source install (`cmake --install BUILD [--prefix P]`): removes the files that the
# last install from BUILD listed in BUILD/install_manifest.txt, the folders that are left empty
# by it under the prefix (not the prefix's own bin, lib, share and share/man), and the links that
# README.md has you make in /usr for xscreensaver and MATE when they point into that prefix.
#   scripts/uninstall.sh [BUILD]      BUILD is build/release unless given; run with sudo for
#                                     a system-wide prefix such as /usr/local
set -euo pipefail
build=${1:-build/release}
manifest=$build/install_manifest.txt
[[ -f "$manifest" ]] || { echo "uninstall: no $manifest (nothing was installed from $build)" >&2; exit 1; }
mapfile -t files <"$manifest"
program=$(printf '%s\n' "${files[@]}" | grep -E '/bin/zelvar$' | head -n 1 || true)
[[ -n "$program" ]] || { echo "uninstall: $manifest lists no bin/zelvar" >&2; exit 1; }
prefix=$(dirname "$(dirname "$program")")

# The links into /usr, only where they lead to this prefix's files.
for link in /usr/libexec/xscreensaver/zelvar /usr/share/xscreensaver/config/zelvar.xml \
  /usr/share/applications/screensavers/zelvar.desktop; do
  if [[ -L "$link" && "$(readlink "$link")" == "$prefix"/* ]]; then rm -f -- "$link"; fi
done

keep=("$prefix" "$prefix/bin" "$prefix/lib" "$prefix/share" "$prefix/share/man")
folders=()
for f in "${files[@]}"; do
  [[ "$f" == "$prefix"/* ]] || continue
  rm -f -- "$f"
  d=$(dirname "$f")
  while [[ "$d" == "$prefix"/* ]]; do
    folders+=("$d")
    d=$(dirname "$d")
  done
done
# Deepest first, each only when empty.
printf '%s\n' "${folders[@]}" | sort -u -r | while IFS= read -r d; do
  for k in "${keep[@]}"; do [[ "$d" == "$k" ]] && continue 2; done
  rmdir --ignore-fail-on-non-empty -- "$d" 2>/dev/null || true
done
echo "uninstall: removed Zelvar from $prefix"
