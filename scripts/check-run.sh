#!/usr/bin/env bash
# What `make run PROGRAM=<name>` does with a program the image does not hold: it says
# "<name> is not built" and fails, before it writes any setting. The test tree runs it as a
# test. Usage: check-run.sh <build tree>
set -uo pipefail
build=$1
status=0
for program in nosuch ../boardapp; do
  output=$(PROGRAM="$program" "$(dirname "$0")/run.sh" "$build" 2>&1)
  code=$?
  if [ "$code" -eq 0 ] || [ "$output" != "$program is not built" ]; then
    echo "PROGRAM=$program: exit $code, said: $output" >&2
    status=1
  fi
done
exit $status
