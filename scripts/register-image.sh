#!/usr/bin/env bash
# Writes what the installer leaves for the suite's programs, for the install image of a build
# tree: where the image lies ("Location") and whether the DNS-SD service that live video
# sharing registers with is there ("bIsBonjourIst": 1 while Avahi's daemon runs, else 0).
set -euo pipefail
build=$1
image="$(cd "$build/image" && pwd)"
regset="$build/tools/suite_regset"
[ -x "$regset" ] || exit 0
"$regset" HKLM 'Software\boardapp\General' Location "$image"
# The clean-up and image-enhance programs read it from the suite's own key.
"$regset" HKLM 'Software\Quor+\General' Location "$image/"
dnssd=0
if command -v avahi-daemon >/dev/null && avahi-daemon --check 2>/dev/null; then
  dnssd=1
fi
"$regset" HKLM 'Software\boardapp\General' bIsBonjourIst REG_DWORD "$dnssd"
