#!/usr/bin/env bash
# What the benchmarks compare with beyond the build's own libraries: the archive benchmark
# opens the same strokes in Debian's xournalpp. Installed here only, never by the build or the
# tests; without it that comparison is left out.
set -u
command -v xournalpp >/dev/null && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo -n)
if command -v apt-get >/dev/null; then
  "${as_root[@]}" apt-get install -y --no-install-recommends xournalpp >/dev/null 2>&1 \
    || echo "bench: xournalpp could not be installed; the archive benchmark leaves it out" >&2
fi
exit 0
