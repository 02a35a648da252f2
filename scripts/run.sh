#!/usr/bin/env bash
# Points the suite at the install image of a build tree and starts its main program.
set -euo pipefail
build=$1
image="$(cd "$build/image" && pwd)"
if [ -x "$build/tools/suite_regset" ]; then
  "$build/tools/suite_regset" HKLM 'Software\boardapp\General' Location "$image"
fi
if [ ! -x "$image/boardapp" ]; then
  echo "boardapp is not built yet: nothing to start."
  exit 1
fi
exec "$image/boardapp" "${@:2}"
