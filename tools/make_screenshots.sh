#!/usr/bin/env bash
# Makes the README's pictures from the built program (scripts/build first):
#   docs/main-window.png    the main window with the samples in its print list, on a virtual display
#   docs/printed-page.png   the first page of a sample printed to the PDF printer
#
#   tools/make_screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "${1:-$root/build}" && pwd)/bin"
out="$root/docs"

if [ "${TANDOREL_ON_DISPLAY:-}" != 1 ]; then
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/fb"
    # Xvfb keeps its screen as a window dump file in fb/, which xwd_to_png.py reads.
    TANDOREL_ON_DISPLAY=1 SCRATCH="$scratch" xvfb-run -a \
        -s "-screen 0 800x600x24 -fbdir $scratch/fb -nolisten tcp" "$0" "$@"
    exit
fi
scratch="$SCRATCH"
mkdir -p "$out" "$scratch/pdf"
mkdir -p -m 0700 "$scratch/home" "$scratch/home/.config"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"

# The main window, fresh, with the PDF printer chosen (the last entry, after the system's
# printers) and the sample files loaded by its button.
printf '[Tandorel]\nCombo1=%d\n' "$(lpstat -e 2>/dev/null | wc -l)" >"$XDG_CONFIG_HOME/Veskari.conf"
QT_QPA_PLATFORM=xcb "$bin/tandorel" &
program=$!
window="$(xdotool search --sync --onlyvisible --name '^Tandorel$' | head -n 1)"
# "Load Sample/Example Files" (twips 4080, 3270, 3840 x 405 at 15 twips a pixel), then "No" to
# opening the sample folder.
xdotool mousemove --window "$window" 400 231 click 1
sleep 1
xdotool key --clearmodifiers Escape
xdotool mousemove 790 590
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
"$root/tools/xwd_to_png.py" "$scratch/fb/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT" "$out/main-window.png"
kill "$program"
wait "$program" || true

# A printed page: a sample through the PDF printer, its first page as a picture.
QT_QPA_PLATFORM=offscreen "$bin/tandorel-batch" --printer "Veskari PDF Writer" --pause 0 \
    --pdf-folder "$scratch/pdf" "$bin/Samples/Website Launch.xml"
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$scratch/pdf/Website Launch.pdf" "$out/printed-page"
echo "Wrote $out/main-window.png and $out/printed-page.png"
