#!/usr/bin/env bash
# The cost of a build, read from its .ninja_log: the slowest twenty steps, the total job time
# and its share by kind (test sources, library sources, precompiled headers, the header check,
# moc, links). Run it on a cold build (empty ccache, fresh build folder) before a change that
# adds a target, and keep the figure in cmake/README.md.
#   scripts/build-time.sh [build folder, default build/test]
set -euo pipefail
log="${1:-build/test}/.ninja_log"
[ -f "$log" ] || { echo "build-time: no $log" >&2; exit 1; }
# A step built more than once in one log counts by its last run only.
awk -F'\t' '
  NR > 1 { start[$4] = $1; end[$4] = $2 }
  END {
    for (t in start) {
      ms = end[t] - start[t]; total += ms
      if (end[t] > wall) wall = end[t]
      kind = "library sources"
      if (t ~ /header-check/) kind = "header check"
      else if (t ~ /\.gch$/ || t ~ /cmake_pch/) kind = "precompiled headers"
      else if (t ~ /_autogen|mocs_compilation/) kind = "moc"
      else if (t ~ /tests?\// || t ~ /_tests\.dir/) kind = (t ~ /\.o$/ ? "test sources" : "links and other")
      else if (t !~ /\.o$/) kind = "links and other"
      bykind[kind] += ms; count[kind]++
      printf "%d\t%s\n", ms, t > "/dev/stderr"
    }
    printf "steps %d, job time %.0f s, wall %.0f s\n", length(start), total / 1000, wall / 1000
    for (k in bykind) printf "  %-20s %6.0f s  %5.1f%%  (%d steps)\n", k, bykind[k] / 1000, 100 * bykind[k] / total, count[k]
  }' "$log" 2> >(sort -rn | head -20 | awk -F'\t' '{ printf "  %7.1f s  %s\n", $1 / 1000, $2 }' >&2)
