#!/usr/bin/env bash
# Takes the README's screenshot: builds the board with Freedoom's textures and zdbsp's nodes,
# deals a medium game, plays a short demo in Chocolate Doom under Xvfb and saves the frame.
# Usage: tools/screenshot.sh [BUILD_DIR] [OUTPUT.png]   (defaults: build/default docs/screenshot.png)
# Needs: freedoom, zdbsp, chocolate-doom, xvfb, xauth, python3.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
out=${2:-docs/screenshot.png}
iwad=${DOOMWADDIR:-/usr/share/games/doom}/freedoom2.wad
engine=$(command -v chocolate-doom || echo /usr/games/chocolate-doom)
# Seconds from the engine's start to the frame: the demo stands still from about 2 s to 20 s.
delay=${SCREENSHOT_DELAY:-5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/mkgrimloft" -iwad "$iwad" "$work/GRIMLOFT.WAD"
"$build/grimloft" m "$work/GRIMLOFT.WAD"

# The demo: stand at the start, before the rules sign, then back off a little to see it whole.
python3 - "$work/look.lmp" <<'PY'
import sys
header = bytes([109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0])
tics = [(0, 0, 0, 0)] * 10 + [(-25, 0, 0, 0)] * 6 + [(0, 0, 0, 0)] * 700
with open(sys.argv[1], "wb") as f:
    f.write(header + b"".join(bytes([m & 0xFF, s & 0xFF, t, b]) for m, s, t, b in tics) + b"\x80")
PY
printf 'snd_sfxdevice 0\nsnd_musicdevice 0\nuse_mouse 0\nscreenblocks 10\n' >"$work/default.cfg"
printf 'show_endoom 0\ngrabmouse 0\nfullscreen 0\n' >"$work/extra.cfg"

# Xvfb keeps its screen in a file under -fbdir; copying it while the demo stands still gives the
# frame without any screenshot key.
mkdir "$work/fb"
HOME="$work" xvfb-run -a -s "-screen 0 800x600x24 -fbdir $work/fb" bash -c '
    "$1" -iwad "$2" -file "$3/GRIMLOFT.WAD" -playdemo "$3/look.lmp" -nosound -nomusic -nogui \
        -config "$3/default.cfg" -extraconfig "$3/extra.cfg" >"$3/engine.log" 2>&1 &
    pid=$!
    sleep "$4"
    cp "$3/fb/Xvfb_screen0" "$3/screen.xwd"
    kill "$pid"
    wait "$pid" || true
' screenshot "$engine" "$iwad" "$work" "$delay"

mkdir -p "$(dirname "$out")"
python3 tools/xwd2png.py "$work/screen.xwd" "$out"
echo "screenshot: $out"
