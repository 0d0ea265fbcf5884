#!/usr/bin/env bash
# Removes what `cmake --install` recorded in the manifest given (under
# DESTDIR when set, as at the install), then the folders of vakedit's own
# that are left empty (share/doc/vakedit, share/vakedit/demo,
# share/vakedit); folders it shares with other programs (bin, man1) stay.
set -euo pipefail

manifest=${1:?usage: uninstall.sh BUILD/install_manifest.txt}
if [ ! -f "$manifest" ]; then
  echo "uninstall.sh: $manifest: no such file; nothing was installed from this build" >&2
  exit 1
fi
folders=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  file="${DESTDIR:-}$file"
  rm -f -- "$file"
  folder=$(dirname -- "$file")
  while [[ "$folder" == */vakedit || "$folder" == */vakedit/* ]]; do
    folders+=("$folder")
    folder=$(dirname -- "$folder")
  done
done < "$manifest"
# Deepest first, so a folder is empty by the time its turn comes.
if [ ${#folders[@]} -gt 0 ]; then
  printf '%s\n' "${folders[@]}" | sort -u -r | while IFS= read -r folder; do
    rmdir --ignore-fail-on-non-empty -- "$folder" 2>/dev/null || true
  done
fi
