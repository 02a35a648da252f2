#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each from a copy of its seeds.
set -euo pipefail
build=$1
seconds=$2
shopt -s nullglob
found=()
# A small quarantine: a fresh page for every allocation made the runs of the larger targets a
# matter of page faults, a few hundred inputs a second.
export ASAN_OPTIONS="quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for target in "$build"/fuzz/*; do
  [ -x "$target" ] && [ -f "$target" ] || continue
  name=$(basename "$target")
  work=$(mktemp -d)
  if [ -f "$build/fuzz/$name.corpus" ]; then
    cp -r "$(cat "$build/fuzz/$name.corpus")"/. "$work"/ 2>/dev/null || true
  fi
  echo "== fuzzing $name for ${seconds}s"
  mkdir -p "$build/artifacts"
  # A finding ends that target's run only: the others still run, and the script fails at the end.
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/artifacts/$name-" "$work"; then
    found+=("$name")
  fi
  rm -rf "$work"
done
if [ ${#found[@]} -gt 0 ]; then
  echo "== findings (in $build/artifacts): ${found[*]}"
  exit 1
fi
