#!/usr/bin/env bash
# Points the suite at the install image of a build tree and starts its main program. Without
# a camera on the machine the simulated one stands in, so the camera paths have a device.
# A second start while the whiteboard runs hands a document path to the running copy.
# With PROGRAM set, that program of the image starts instead, with the arguments after the
# build tree.
set -euo pipefail
build=$1
image="$(cd "$build/image" && pwd)"
"$(dirname "$0")/register-image.sh" "$build"
if [ -n "${PROGRAM:-}" ]; then
  if [ ! -x "$image/$PROGRAM" ]; then
    echo "$PROGRAM is not a program of the image." >&2
    exit 1
  fi
  exec "$image/$PROGRAM" "${@:2}"
fi
if [ ! -x "$image/boardapp" ]; then
  echo "boardapp is not built: nothing to start." >&2
  exit 1
fi
if ! compgen -G '/dev/video*' >/dev/null; then
  export SUITE_SIMULATED_CAMERA=1
fi
exec "$image/boardapp" "${@:2}"
