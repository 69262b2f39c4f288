#!/usr/bin/env bash
# The include graph between src/'s folders: CONVENTIONS.md and the build state the same order,
# every `#include "folder/..."` in src/<folder> goes to that folder or one before it, and no
# folder above the engine names a library only the engine may use.
# Usage: include_graph_test.sh SOURCE_DIR "FOLDERS, lowest first"
set -euo pipefail
root=$1
read -r -a folders <<<"${2//;/ }"
fail=0
complain() {
    echo "include graph: $*" >&2
    fail=1
}

order="${folders[*]}"
order=${order// / < }
stated=$(grep -m1 -E '^ *platform( < [a-z_]+)+ *$' "$root/CONVENTIONS.md" | sed -E 's/^ +| +$//g' || true)
[[ "$stated" == "$order" ]] ||
    complain "CONVENTIONS.md states '${stated:-no order}', the build has '$order'"

declare -A rank
for i in "${!folders[@]}"; do rank[${folders[$i]}]=$i; done
declare -A count

while IFS= read -r hit; do
    file=${hit%%:*}
    line=${hit#*:}
    rel=${file#"$root/src/"}
    from=${rel%%/*}
    target=${line#*\"}
    target=${target%\"*}
    if [[ -z "${rank[$from]+x}" ]]; then
        complain "$rel: src/$from is no folder of the layout"
        continue
    fi
    if [[ "$target" != */* ]]; then
        complain "$rel: '$target' is not included as folder/file"
        continue
    fi
    to=${target%%/*}
    if [[ -z "${rank[$to]+x}" ]]; then
        complain "$rel: '$target' is in no folder of the layout"
        continue
    fi
    [[ "$from" == "$to" ]] && continue
    count[$from->$to]=$((${count[$from->$to]:-0} + 1))
    ((rank[$to] > rank[$from])) && complain "$rel includes $target: $from may not include $to ($order)"
done < <(grep -rHoE '^#include "[^"]*"' "$root/src" --include='*.h' --include='*.cpp' | sort)

engine_libraries='#include <(SDL|epoxy/|GL/|AL/|sqlite3|bt[A-Z]|Bullet|LinearMath|bullet/|ft2build|freetype|png\.h)'
for folder in "${folders[@]}"; do
    [[ "$folder" == platform ]] && continue
    while IFS= read -r hit; do
        complain "${hit#"$root/src/"}: only src/platform uses this library"
    done < <(grep -rHnE "$engine_libraries" "$root/src/$folder" || true)
done

for edge in $(printf '%s\n' "${!count[@]}" | sort); do
    echo "$edge: ${count[$edge]} includes"
done
exit $fail
