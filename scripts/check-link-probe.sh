#!/bin/sh
# Fails when a link probe holds or needs anything of the document library, the whiteboard's
# frame, menu panel or shell: a library meant for every program must not pull them in.
# usage: check-link-probe.sh <probe executable>
set -eu
probe=$1
needed=$(readelf -d "$probe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if echo "$needed" | grep -E '^libboardmodel\.so'; then
    echo "$probe needs the document library" >&2
    exit 1
fi
found=$(nm -C "$probe" | grep -E ' (CQuorNoteApp|CMainFrame|CMenuDialog|LxDocument|Canvas|CQuorNoteView)::' || true)
if [ -n "$found" ]; then
    echo "$probe holds or needs whiteboard or document symbols:" >&2
    echo "$found" | head -20 >&2
    exit 1
fi
echo "$probe: $(echo "$needed" | wc -l) libraries needed, none of the whiteboard"
