#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted as .clang-format says; `make format` fixes it.
# The test tree runs it as a test. Usage: check-format.sh [clang-format program]
set -euo pipefail
format=${1:-clang-format}
cd "$(dirname "$0")/.."
# Tracked files still in the working tree (one deleted but not yet committed is left out).
git ls-files -z -- '*.cpp' '*.h' | while IFS= read -r -d '' file; do
  [ -f "$file" ] && printf '%s\0' "$file"
done | xargs -0 -r "$format" --dry-run --Werror
