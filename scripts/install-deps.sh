#!/usr/bin/env bash
# Installs the Debian 12 packages that the build and the tests need, only those missing.
# Safe to run again: with everything present it does nothing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git clang clang-format lld
  libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt: drawing, widgets, pictures
  qt6-base-dev qt6-svg-dev qt6-image-formats-plugins libgl-dev
  # the X11 compositor check of the window layer
  libxcb1-dev
  # a known font for the text layout tests
  fonts-dejavu-core
  # fonts of the widths the panels are laid out for: Arial and Times New Roman (Liberation),
  # Tahoma (wine's); the install image's fonts/fonts.conf gives them those names
  fonts-liberation2 fonts-wine
  # XML archive
  libpugixml-dev
  # media: JPEG/MJPEG decoding, AVI
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev
  # sound output
  libasound2-dev
  # compressed flash-movie headers
  zlib1g-dev
  # databases
  libsqlite3-dev
  # spreadsheets: .xls read by freexl, .xlsx read through minizip and written by libxlsxwriter
  libfreexl-dev libminizip-dev libxlsxwriter-dev
  # devices: pen receiver and camera command channel
  libhidapi-dev libudev-dev libusb-1.0-0-dev
  # looking at a running program without a desktop: a virtual X server and screenshots
  xvfb xauth imagemagick
  # drawing on a running program with the mouse (the end-to-end pen test)
  xdotool
  # a notification area for the tray launcher's end-to-end test (an XEmbed tray)
  trayer
  # printed sheets written to PDF, read back as pictures by the printing tests
  poppler-utils
  # the whiteboard's PDF export
  libhpdf-dev
  # the desktop's documents folder and the .kbx document type (make install-desktop)
  xdg-user-dirs shared-mime-info
  # JPEG straight into and out of frame buffers
  libturbojpeg0-dev
  # YUY2 camera frames: libyuv's row splitting and merging around our own arithmetic
  libyuv-dev
  # network namespaces for the multicast tests
  iproute2
  # DNS-SD: the library, and the daemon and message bus the sharing test runs in a namespace
  libavahi-compat-libdnssd-dev avahi-daemon dbus-daemon
  # the desktop's mail compose window (mailsend)
  xdg-utils
  # the update checker's downloads and its publisher check, and the tests' own web server
  libcurl4-openssl-dev libssl-dev python3
  # the whiteboard's OCR engine plug-in and its English model (other languages' models are
  # optional: tesseract-ocr-fra, -ita, -deu, -spa, -nld)
  libtesseract-dev libleptonica-dev tesseract-ocr-eng
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# Daemons that come with a package (avahi-daemon) are not started on the machine's own
# interfaces: a policy of ours refuses every service start while we install, and goes after.
policy=/usr/sbin/policy-rc.d
own_policy=0
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  own_policy=1
fi
remove_policy() { [ "$own_policy" -eq 1 ] && $sudo rm -f "$policy"; return 0; }
trap remove_policy EXIT
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
