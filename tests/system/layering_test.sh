#!/bin/bash
# The order of the libraries, over the includes of src/: a file includes
# headers of its own folder and of the folders below it, always by the root
# ("engine/db_layout.h"), never by a path of its own ("../", a folder that is
# no library). The core uses no Qt; only base includes the operating
# system's headers. The build's include roots let a library see what it
# links; this holds the order those links must keep.
#   layering_test.sh SRC
set -u
src=${1:?usage: layering_test.sh SRC}

# Which folders a folder's files may include.
declare -A may=(
    [base]="base"
    [table]="base table"
    [engine]="base engine"
    [generator]="base engine generator"
    [check]="base engine check"
    [export]="base table engine generator export"
    [panel]="base table engine generator export panel"
    [cli]="base table engine generator check export panel cli"
    [ui]="base table engine generator check export panel ui"
)
core=" base table engine generator check export panel "
system_headers='windows\.h|shellapi\.h|unistd\.h|fcntl\.h|dlfcn\.h|io\.h|sys/[a-z_]+\.h'

faults=0
fault() {
    echo "$1: $2" >&2
    faults=$((faults + 1))
}

files=0
while IFS= read -r -d '' file; do
    rel=${file#"$src"/}
    room=${rel%%/*}
    [ "$room" = "$rel" ] && room=top  # src/main.cpp, on the window
    [ "$room" = top ] && allowed="${may[ui]}" || allowed=${may[$room]-}
    if [ -z "$allowed" ]; then
        fault "$rel" "folder $room is no library of the order"
        continue
    fi
    files=$((files + 1))
    while IFS= read -r line; do
        number=${line%%:*}
        text=${line#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
            header=${BASH_REMATCH[1]}
            if [[ $header == *..* ]]; then
                fault "$rel:$number" "includes \"$header\" past the include root"
            elif [[ $header == */* ]]; then
                target=${header%%/*}
                [[ " $allowed " == *" $target "* ]] ||
                    fault "$rel:$number" "$room includes $header, from $target above it"
            elif [ "$room" != ui ] && [ ! -e "$(dirname "$file")/$header" ]; then
                fault "$rel:$number" "includes \"$header\" without its folder"
            fi
        elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]*)\> ]]; then
            header=${BASH_REMATCH[1]}
            if [[ $core == *" $room "* ]] && [[ $header =~ ^(Q|qt) ]]; then
                fault "$rel:$number" "the core includes Qt ($header)"
            fi
            if [ "$room" != base ] && [[ $header =~ ^($system_headers)$ ]]; then
                fault "$rel:$number" "$room includes the system's $header; only base knows the platform"
            fi
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) -print0)

if [ "$files" -eq 0 ]; then
    echo "no sources under $src" >&2
    exit 1
fi
if [ "$faults" -gt 0 ]; then
    echo "$faults includes against the order of the libraries" >&2
    exit 1
fi
echo "$files files keep the order"
