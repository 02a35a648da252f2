#!/usr/bin/env bash
# Runs every benchmark program of a bench tree (regular executables only), each with
# repetitions, keeps their JSON, and prints every figure of bench/anchors.txt next to its bare
# anchor and their ratio. Fails only when a benchmark program fails or reports an error; a
# ratio over its bound is printed, not fatal (the machine may be shared).
#   scripts/bench.sh <bench tree> [program ... | idle]   BENCH_REPETITIONS=5 by default
set -uo pipefail
tree=$1
shift
here="$(cd "$(dirname "$0")/.." && pwd)"
anchors="$here/bench/anchors.txt"
repetitions=${BENCH_REPETITIONS:-5}
out="$tree/bench-results"
mkdir -p "$out"
rm -f "$out"/*.json

# A program's own repetition count ("repeat <program> <n>" in the anchors file).
repeats_of() {
  local n
  n=$(awk -v p="$1" '$1 == "repeat" && $2 == p { print $3 }' "$anchors")
  echo "${n:-$repetitions}"
}

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for b in "$tree"/bench/*; do
    [ -f "$b" ] && [ -x "$b" ] && programs+=("$(basename "$b")")
  done
fi

failed=()
for name in "${programs[@]}"; do
  [ "$name" = idle ] && continue
  b="$tree/bench/$name"
  n=$(repeats_of "$name")
  echo "== $name ($n repetitions)"
  if ! "$b" --benchmark_repetitions="$n" --benchmark_out="$out/$name.json" --benchmark_out_format=json; then
    failed+=("$name")
  fi
done

# The idle whiteboard next to an idle Qt window (not a benchmark program: a measuring script).
if [ $# -eq 0 ] || [[ " $* " == *" idle "* ]]; then
  echo "== idle"
  "$here/bench/idle/idle-cpu.sh" "$tree" "$out/idle.json"
  case $? in
    0) ;;
    2) echo "idle: left out" ;;
    *) failed+=(idle) ;;
  esac
fi

python3 "$here/scripts/bench-report.py" "$anchors" "$out" || failed+=("errors reported")
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
