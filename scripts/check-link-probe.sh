#!/bin/sh
# Fails when a link probe needs the document library, or holds or needs any symbol that the
# document library, the whiteboard's frame, menu panel or shell defines: a library meant for
# every program must not pull them in.
# usage: check-link-probe.sh <probe executable> <library whose symbols it must not touch>...
set -eu
probe=$1
shift
needed=$(readelf -d "$probe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if echo "$needed" | grep -E '^libboardmodel\.so'; then
    echo "$probe needs the document library" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The strong definitions of the libraries (code and data; inline and template code is weak and
# may be shared by right, and the linker's own section marks are in every file), and every
# name the probe defines or needs.
for library in "$@"; do
    case "$library" in
    *.so*) nm -D --defined-only "$library" ;;
    *) nm -g --defined-only "$library" 2>/dev/null ;;
    esac | awk 'NF >= 3 && $2 ~ /^[TDBR]$/ && $3 !~ /^(_edata|_end|__bss_start|_init|_fini)$/ { print $3 }'
done | sort -u >"$work/forbidden"
if [ ! -s "$work/forbidden" ]; then
    echo "no symbols read from: $*" >&2
    exit 1
fi
nm "$probe" | awk '{ print $NF }' | sort -u >"$work/probe"
comm -12 "$work/forbidden" "$work/probe" >"$work/found"
if [ -s "$work/found" ]; then
    echo "$probe holds or needs $(wc -l <"$work/found") symbols of the whiteboard or the document library:" >&2
    head -20 "$work/found" | c++filt >&2
    exit 1
fi
echo "$probe: $(echo "$needed" | wc -l) libraries needed, none of the whiteboard; $(wc -l <"$work/forbidden") symbols of $# libraries untouched"
