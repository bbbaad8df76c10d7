#!/usr/bin/env bash
# Fails when a game layer's library refers to a symbol that only a layer above it defines: a call (or a global,
# a vtable, a type's info) that runs up. The include check sees only the includes; this sees what the objects
# really use, whatever declared it.
# Usage: check-layer-symbols.sh <library of the lowest layer> ... <library of the top layer>
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 lib-bottom ... lib-top" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
libs=("$@")
n=${#libs[@]}
for ((i = 0; i < n; i++)); do
  nm -P --defined-only "${libs[i]}" 2>/dev/null | awk '$2 ~ /^[TDBRVWu]$/ {print $1}' | sort -u >"$tmp/def$i"
  nm -P --undefined-only "${libs[i]}" 2>/dev/null | awk '{print $1}' | sort -u >"$tmp/undef$i"
done
status=0
for ((i = 0; i < n - 1; i++)); do
  : >"$tmp/above"
  for ((j = i + 1; j < n; j++)); do cat "$tmp/def$j" >>"$tmp/above"; done
  sort -u -o "$tmp/above" "$tmp/above"
  # A symbol the layer defines itself (an inline function's copy) is not a call up.
  comm -23 "$tmp/undef$i" "$tmp/def$i" | comm -12 - "$tmp/above" >"$tmp/up"
  if [ -s "$tmp/up" ]; then
    echo "$(basename "${libs[i]}") uses what only a layer above defines:"
    c++filt <"$tmp/up" | sed 's/^/  /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "layer symbol check passed: ${n} libraries, each uses only itself and those below"
exit $status
