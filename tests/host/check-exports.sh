#!/usr/bin/env bash
# Fails unless the shared object LIBRARY exports exactly the NAMEs, as `nm -D --defined-only` lists
# its dynamic symbols; prints what is exported beyond them and what is missing.
#   tests/host/check-exports.sh LIBRARY NAME...
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 LIBRARY NAME..." >&2
    exit 2
fi
library="$1"
shift

exported="$(nm -D --defined-only "$library" | awk '{ print $NF }' | sort -u)"
wanted="$(printf '%s\n' "$@" | sort -u)"

extra="$(comm -13 <(echo "$wanted") <(echo "$exported"))"
missing="$(comm -23 <(echo "$wanted") <(echo "$exported"))"
if [ -n "$extra" ] || [ -n "$missing" ]; then
    echo "$library:"
    if [ -n "$extra" ]; then
        echo "exports $(wc -l <<< "$extra") names beyond its entry points, among them:"
        head -n 40 <<< "$extra" | c++filt | sed 's/^/    /'
    fi
    if [ -n "$missing" ]; then
        echo "does not export:"
        sed 's/^/    /' <<< "$missing"
    fi
    exit 1
fi
echo "$library exports only: $(tr '\n' ' ' <<< "$exported")"
