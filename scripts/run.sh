#!/usr/bin/env bash
# Points the suite at the install image of a build tree and starts one of its programs
# (PROGRAM, the whiteboard "boardapp" unless set) with the arguments after the build tree.
# Without a camera on the machine the simulated one stands in, so the camera paths have a
# device. A second start while the whiteboard runs hands a document path to the running copy.
set -euo pipefail
build=$1
program="${PROGRAM:-boardapp}"
# A name, never a path: only programs of the image start.
if [[ -z "$program" || "$program" == */* || ! -d "$build/image" || ! -x "$build/image/$program" ]]; then
  echo "$program is not built" >&2
  exit 1
fi
image="$(cd "$build/image" && pwd)"
"$(dirname "$0")/register-image.sh" "$build"
if ! compgen -G '/dev/video*' >/dev/null; then
  export SUITE_SIMULATED_CAMERA=1
fi
exec "$image/$program" "${@:2}"
