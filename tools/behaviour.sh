#!/usr/bin/env bash
# Runs the three tools over a fixed set of scenarios and records, for each, its status, its
# standard output and error, and the digest of every file it leaves: what a restructuring must
# keep byte for byte. Run it with the build folders of two revisions and compare the records:
#
#   tools/behaviour.sh OLD-BUILD old.txt && tools/behaviour.sh NEW-BUILD new.txt && diff old.txt new.txt
#
# It needs the Freedoom IWADs and zdbsp. Scenarios run in one fixed scratch folder, so paths in
# messages are the same for both revisions (BEHAVIOUR_DIR names another one).
set -u
bin=$(cd "$1" && pwd)
out=$(realpath -m "$2")
iwads=${IWAD_FOLDER:-/usr/share/games/doom}
work=${BEHAVIOUR_DIR:-/tmp/grimloft-behaviour}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
: >"$out"

export DOOMWADDIR="$iwads" GRIMLOFT_IWAD_FOLDERS="$iwads"
unset DOOMWADPATH GRIMLOFT WADINFO

# Runs one scenario: its name, then the command (a tool's name is replaced by the build's);
# "with" holds variables to set for the tool alone.
run() {
    local name=$1 tool=$2
    shift 2
    env ${with:-} "$bin/$tool" "$@" >"$work/.out" 2>"$work/.err" </dev/null
    local status=$?
    {
        echo "### $name: $tool $*"
        echo "status $status"
        echo "--- stdout"
        cat "$work/.out"
        echo "--- stderr"
        cat "$work/.err"
        echo "--- files"
        find . -path ./.out -prune -o -path ./.err -prune -o -type f -print | LC_ALL=C sort |
            while read -r f; do echo "$(md5sum <"$f" | cut -c1-32) $f"; done
    } >>"$out"
}

cp "$iwads/freedoom2.wad" "$iwads/freedoom1.wad" .
chmod u+w freedoom*.wad

# The boards and mkgrimloft's refusals.
run make-default mkgrimloft
run make-bare mkgrimloft -bare BARE
run make-doom1 mkgrimloft -iwad freedoom1.wad DOOM1.WAD
run make-again mkgrimloft
run make-help mkgrimloft -h
run make-version mkgrimloft -version
run make-bad-option mkgrimloft -x
run make-empty-iwad mkgrimloft -iwad "" X.WAD
run make-missing-iwad mkgrimloft -iwad nothere.wad X.WAD
run make-over-iwad mkgrimloft -f freedoom2.wad
run make-two-files mkgrimloft A.WAD B.WAD
mkdir -p folder.wad
run make-folder mkgrimloft folder.wad
with=PATH=/nonexistent run make-no-zdbsp mkgrimloft X2.WAD
printf 'not a wad at all' >junk.wad
run make-over-junk mkgrimloft junk.wad

# Deals: counts, levels, seeds, maps, options, and what is refused.
cp GRIMLOFT.WAD PLAIN.WAD
for count in "" e m h easy Med 1 35 0 99 -5 12abc abc 12.5; do
    run "deal-$count" grimloft -seed 77 $count
done
for seed in 0 1 9 32767; do run "seed-$seed" grimloft -seed $seed -v h; done
run deal-named grimloft -seed 5 -v 14 GRIMLOFT.WAD MAP01
run deal-lower grimloft -seed 5 -v 14 grimloft map01
run deal-bare grimloft -seed 6 -v 12 BARE
run deal-doom1 grimloft -seed 7 -v 12 DOOM1.WAD
run deal-doom1-named grimloft -seed 7 -v 12 DOOM1.WAD E1M1
run deal-extra-words grimloft -seed 8 12 GRIMLOFT.WAD MAP01 more words
run check grimloft -check
run check-file grimloft -check PLAIN.WAD
run check-verbose grimloft -check -v 5
run help grimloft -h
run version grimloft -version
run bad-option grimloft -nope
run bad-seed grimloft -seed 40000
run bad-seed-word grimloft -seed x
run missing-file grimloft 12 NOTHERE
run not-a-wad grimloft 12 junk.wad
run not-a-board grimloft -seed 3 12 freedoom2.wad MAP01
run missing-map grimloft -seed 3 12 GRIMLOFT.WAD MAP09
run folder grimloft 12 folder.wad
# The load's refusals of a damaged map, each on a copy of the plain board with one directory entry
# changed: its name (renamed), or its offset (moved; "thing" puts it on the THINGS lump's bytes).
damage() {
    python3 - "$@" <<'PY'
import struct, sys
src, dst, lump, what, value = sys.argv[1:6]
data = bytearray(open(src, "rb").read())
count, diroffset = struct.unpack_from("<ii", data, 4)
entries = [diroffset + 16 * i for i in range(count)]
def named(name):
    return next(e for e in entries if data[e + 8:e + 16].rstrip(b"\0") == name.encode())
at = named(lump)
if what == "rename":
    data[at + 8:at + 16] = value.encode().ljust(8, b"\0")
else:
    offset = struct.unpack_from("<i", data, named("THINGS"))[0] if value == "thing" else int(value)
    struct.pack_into("<i", data, at, offset)
open(dst, "wb").write(data)
PY
}
damage PLAIN.WAD TWO.WAD SEGS rename THINGS
damage PLAIN.WAD GONE.WAD VERTEXES rename VERTEXEZ
damage PLAIN.WAD FAR.WAD LINEDEFS move 99999999
damage PLAIN.WAD HEAD.WAD LINEDEFS move 4
damage PLAIN.WAD SHARE.WAD SECTORS move thing
for bad in TWO GONE FAR HEAD SHARE; do
    run "damaged-$bad" grimloft -seed 3 12 $bad.WAD
    run "damaged-$bad-board" wadinfo -board $bad.WAD
done
with=GRIMLOFT=--seed=44 run env-options grimloft -v h
with=GRIMLOFT=-bogus run env-bad grimloft h
head -c 5000 PLAIN.WAD >cut.wad
run cut-file grimloft 12 cut.wad
cp PLAIN.WAD damaged.wad
printf '\xff\xff\xff\x7f' | dd of=damaged.wad bs=1 seek=4 conv=notrunc status=none
run damaged-directory grimloft 12 damaged.wad

# -play with a stand-in engine that prints what it was given.
mkdir -p engines
printf '#!/bin/sh\necho "engine: $*"\nexit 3\n' >engines/fake-doom
chmod +x engines/fake-doom
run play grimloft -seed 9 -play -engine "$work/engines/fake-doom" -skill 3 h -- -nomonsters
run play-iwad grimloft -seed 9 -play -engine "$work/engines/fake-doom" -iwad freedoom2.wad
run play-missing-engine grimloft -seed 9 -play -engine nothere-doom
run play-bare grimloft -seed 9 -play -engine "$work/engines/fake-doom" 12 BARE
run play-bad-skill grimloft -play -skill 9

# wadinfo: every listing on the IWADs, a board before and after a deal, and bad input.
for f in freedoom2.wad freedoom1.wad PLAIN.WAD GRIMLOFT.WAD DOOM1.WAD BARE.WAD; do
    for listing in -dir -types -ranges -board -demo -maps -kinds +single +double; do
        run "info$listing-$f" wadinfo $listing "$f"
    done
    run "info-uses-$f" wadinfo -uses STARTAN3 "$f"
    run "info-uses-thing-$f" wadinfo -uses 16 "$f"
done
run info-many wadinfo -dir -types -ranges -maps PLAIN.WAD GRIMLOFT.WAD
run info-missing wadinfo NOTHERE.WAD
run info-junk wadinfo junk.wad
run info-cut wadinfo -maps -board cut.wad
run info-damaged wadinfo damaged.wad
run info-demo-cut wadinfo -demo -dir cut.wad
run info-demo-damaged wadinfo -demo -board damaged.wad
run info-demo-missing wadinfo -demo NOTHERE.WAD
run info-demo-folder wadinfo -demo folder.wad
run info-demo-many wadinfo -demo -board -draw MAP01 demo.svg freedoom1.wad GRIMLOFT.WAD freedoom2.wad
run info-help wadinfo -h
run info-bad wadinfo -q x.wad
mkdir -p pngs pngs2
run info-png-some wadinfo -png pngs -only TITLEPIC,FLOOR4_8,N0 freedoom2.wad GRIMLOFT.WAD
run info-png-board wadinfo -png pngs2 GRIMLOFT.WAD
run info-draw-svg wadinfo -draw MAP01 board.svg GRIMLOFT.WAD
run info-draw-png wadinfo -draw MAP01 board.png GRIMLOFT.WAD
run info-draw-fd wadinfo -draw MAP07 map07.svg freedoom2.wad
run info-draw-missing wadinfo -draw MAP40 x.svg freedoom2.wad
rm -rf pngs pngs2
