#!/usr/bin/env bash
# Checks that includes name their layer: a quoted include of a header of the platform, the core or
# the package ("rtl/component.h", "web/engine/form.h", "core_interface/schema.h",
# "security/uIWSecDlg.h") outside the header's own folder spells its path from an include root
# (platform/ or the project root). Lists every include that does not and fails when there is one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

layers=(platform core_interface security password policy access design package)
existing=()
for layer in "${layers[@]}"; do [ -d "$layer" ] && existing+=("$layer"); done
# The layers' headers by their path from an include root; version.h is made from version.h.in.
mapfile -t headers < <(find "${existing[@]}" \( -name '*.h' -o -name 'version.h.in' \) |
                       sed -e 's|^platform/||' -e 's|\.in$||' | sort)

rooted() { [ -f "platform/$1" ] || [ -f "$1" ] || [ -f "$1.in" ]; }

failures=0
while IFS=: read -r file line text; do
  include="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")"
  # A header of the includer's own folder, by its bare name.
  if [[ "$include" != */* ]] && [ -f "$(dirname "$file")/$include" ]; then continue; fi
  if [[ "$include" != *..* ]] && rooted "$include"; then continue; fi
  # Otherwise it must not be a layer's header reached some other way (a bare name through an
  # include path, a path relative to the includer, a partial path).
  name="${include##*/}"
  matches=()
  for header in "${headers[@]}"; do
    if [ "${header##*/}" = "$name" ]; then matches+=("\"$header\""); fi
  done
  if [ ${#matches[@]} -gt 0 ]; then
    echo "$file:$line: #include \"$include\" names no layer; write ${matches[*]}"
    failures=$((failures + 1))
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
           --include='*.h' --include='*.cpp' --include='*.in' \
           --exclude-dir='build*' --exclude-dir=node_modules --exclude-dir=.git .)

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) name no layer"
  exit 1
fi
echo "Every include of a layer's header names its layer"
