#!/usr/bin/env bash
# Makes the whiteboard of a build tree's install image known to the user's desktop: a menu
# entry and the document type of ".kbx" files, so a file manager opens them in the whiteboard.
# Everything goes under ~/.local/share (XDG_DATA_HOME); nothing is installed system-wide.
set -euo pipefail
build=$1
image="$(cd "$build/image" && pwd)"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
[ -x "$image/boardapp" ] || { echo "install-desktop: $image/boardapp is not built" >&2; exit 1; }

mkdir -p "$data/applications" "$data/mime/packages"
# Quoted as the desktop entry format asks, so a folder with blanks or signs stays one argument.
quoted=$(printf '%s' "$image/boardapp" | sed -e 's/[\\"`$]/\\&/g')
sed -e "s|^Exec=.*|Exec=\"$quoted\" %f|" -e "s|^TryExec=.*|TryExec=$image/boardapp|" \
    "$image/desktop/boardapp.desktop" > "$data/applications/boardapp.desktop"
printf 'Path=%s\n' "$image" >> "$data/applications/boardapp.desktop"
cp "$image/desktop/boardapp-document.xml" "$data/mime/packages/boardapp-document.xml"

"$(dirname "$0")/register-image.sh" "$build"
command -v update-mime-database >/dev/null && update-mime-database "$data/mime"
command -v update-desktop-database >/dev/null && update-desktop-database "$data/applications" || true
echo "install-desktop: $data/applications/boardapp.desktop and the .kbx document type are installed"
