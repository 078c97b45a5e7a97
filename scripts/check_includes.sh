#!/usr/bin/env bash
# Checks that includes name their layer: a quoted include of a header of the platform, the core or
# the package ("rtl/component.h", "web/engine/form.h", "core_interface/schema.h",
# "security/uIWSecDlg.h") outside the header's own folder spells its path from an include root
# (platform/ or the project root). Lists every include that does not and fails when there is one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

layers=(platform core_interface security password policy access audit design package)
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

# Dependencies point downwards: each folder may include the layers listed for it, and no other.
# A folder's layer is its path from the include root; an include's layer is the longest listed
# prefix of its path.
declare -A may_use=(
  [rtl]="rtl"
  [data]="rtl data"
  [web/http]="web/http"
  [web/engine]="rtl data web/http web/engine"
  [web/controls]="rtl data web/engine web/controls"
  [desktop]="rtl desktop"
  [designtime]="rtl desktop designtime"
  [core_interface]="rtl data desktop core_interface"
  [security]="rtl data web/engine web/controls core_interface security"
  [password]="rtl data web/engine web/controls core_interface security password"
  [policy]="rtl data web/engine web/controls core_interface security policy"
  [access]="rtl data web/http web/engine web/controls core_interface security access"
  [audit]="rtl data web/engine web/controls core_interface security audit"
  [design]="rtl data web/engine web/controls desktop designtime core_interface security password policy access audit design"
  [package]="rtl data web/engine web/controls desktop designtime core_interface security password policy access audit design package"
)
layer_of() {
  local path="$1" best=""
  for layer in "${!may_use[@]}"; do
    if [[ "$path" == "$layer/"* ]] && [ ${#layer} -gt ${#best} ]; then best="$layer"; fi
  done
  echo "$best"
}
upward=0
while IFS=: read -r file line text; do
  include="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$text")"
  from="$(layer_of "${file#platform/}")"
  to="$(layer_of "$include")"
  [ -n "$from" ] && [ -n "$to" ] || continue
  if [[ " ${may_use[$from]} " != *" $to "* ]]; then
    echo "$file:$line: $from includes \"$include\" of $to, which it may not use"
    upward=$((upward + 1))
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' \
           platform core_interface security password policy access audit design package | sed 's|^\./||')
if [ "$upward" -gt 0 ]; then
  echo "$upward include(s) against the layers' direction"
  exit 1
fi
echo "Every include points down the layers"
