#!/usr/bin/env bash
# The Debian package, as a user gets it: cpack makes it from the build folder, dpkg installs it
# into a scratch root with a dpkg database of its own (the machine's packages stay untouched),
# the installed tools, completion and desktop entry are tried there, and dpkg removes it again.
# usage: package_test.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3

fail() {
    echo "package test: $*" >&2
    exit 1
}
need() {
    command -v "$1" >/dev/null || fail "$1 is missing: install the Debian package $2"
}
need cpack cmake
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need desktop-file-validate desktop-file-utils
# Installing into a root of our own needs no privilege, but dpkg wants to own its files.
dpkg=(dpkg)
if [ "$(id -u)" != 0 ]; then
    need fakeroot fakeroot
    dpkg=(fakeroot dpkg --force-not-root)
fi

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} = 1 ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "grimloft_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "unexpected package file name $(basename "$deb")"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = grimloft ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[[ $(field Depends) == *libc6* ]] || fail "Depends does not name libc6: $(field Depends)"
[[ " $(field Recommends) " == *[\ ,]zdbsp[\ ,]* ]] || fail "zdbsp is not recommended"
[[ $(field Recommends) == *freedoom* ]] || fail "no IWAD package is recommended"
[[ $(field Suggests) == *chocolate-doom* ]] || fail "no engine is suggested"
# Every package named must be a real one: installed here, or a name an installed package
# provides (CI installs the IWAD, zdbsp, bash-completion and all four engines, so a misspelt
# name fails there).
provided=$(dpkg-query -W -f='${db:Status-Abbrev}${Provides}\n' | sed -n 's/^ii *//p' |
    tr ',' '\n' | sed 's/ *(.*//; s/^ *//')
for name in $(field Recommends; field Suggests); do
    name=${name%,}
    [[ $name =~ ^[a-z0-9][a-z0-9.+-]+$ ]] || continue
    [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$name" 2>/dev/null)" = "ii " ] ||
        grep -qx "$name" <<<"$provided" || fail "$name is not a package installed here"
done

# Install into the scratch root.
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
rdpkg() { "${dpkg[@]}" --root="$root" "$@"; }
# The system's libc is not in the scratch database.
rdpkg --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
rdpkg -s grimloft | grep -qx 'Status: install ok installed' || fail "dpkg does not list it as installed"

usr=$root/usr
for f in bin/grimloft bin/mkgrimloft bin/wadinfo \
    share/man/man6/grimloft.6 share/man/man6/mkgrimloft.6 share/man/man1/wadinfo.1 \
    share/bash-completion/completions/grimloft share/bash-completion/completions/mkgrimloft \
    share/bash-completion/completions/wadinfo share/applications/grimloft.desktop \
    share/icons/hicolor/scalable/apps/grimloft.svg libexec/grimloft/grimloft-play \
    lib/libwadtoolkit.a lib/cmake/wadtoolkit/wadtoolkitConfig.cmake \
    include/wadtoolkit/wdir/wdir.hpp share/doc/grimloft/LICENSE; do
    [ -e "$usr/$f" ] || fail "/usr/$f is not in the package"
done
for tool in grimloft mkgrimloft wadinfo; do
    out=$("$usr/bin/$tool" -version) || fail "the installed $tool -version failed"
    [ "$out" = "$tool $version" ] || fail "the installed $tool -version says: $out"
done
# The CMake package points at the installed library and headers, not at the build.
grep -q '_IMPORT_PREFIX}/include/wadtoolkit' "$usr/lib/cmake/wadtoolkit/wadtoolkitTargets.cmake" ||
    fail "the CMake package does not point at the installed headers"

# Completion: the script parses, registers all three tools, and completes options (from the
# installed tool's own -h), levels, skills and WAD files in a real completion call.
completions=$usr/share/bash-completion/completions
for tool in grimloft mkgrimloft wadinfo; do
    bash -n "$completions/$tool" || fail "the $tool completion does not parse"
done
# bash-completion itself finds the script by the tool's name, where the package puts it.
loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] || fail "$loader is missing: install the Debian package bash-completion"
for tool in grimloft mkgrimloft wadinfo; do
    XDG_DATA_DIRS=$usr/share bash --norc -c \
        'source "$1" && __load_completion "$2" && complete -p "$2"' _ "$loader" "$tool" \
        >/dev/null 2>&1 || fail "bash-completion does not load the $tool completion"
done
mkdir -p "$work/files/sub" && touch "$work/files/a.wad" "$work/files/B.WAD" "$work/files/notes.txt"
got=$(cd "$work/files" && PATH=$usr/bin:$PATH bash --norc -c '
    source "$1"
    for tool in grimloft mkgrimloft wadinfo; do complete -p "$tool"; done
    try() {
        COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMPREPLY=()
        func=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
        "$func" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s|" "$*"; printf "%s\n" "${COMPREPLY[*]}" | tr " " "\n" | sort | tr "\n" " "; echo
    }
    try grimloft -pl
    try grimloft --sk
    try grimloft -skill ""
    try grimloft -engine cr
    try grimloft m
    try grimloft -seed 5 h
    try grimloft hard ""
    try mkgrimloft -iwad ""
    try mkgrimloft -b
    try wadinfo +s
    try wadinfo -board ""
' _ "$completions/grimloft" 2>&1) || fail "the completion calls failed: $got"
expected="complete -F _grimloft grimloft
complete -F _grimloft mkgrimloft
complete -F _grimloft wadinfo
grimloft -pl|-play 
grimloft --sk|--skill 
grimloft -skill |1 2 3 4 5 
grimloft -engine cr|crispy-doom 
grimloft m|medium 
grimloft -seed 5 h|hard 
grimloft hard |B.WAD a.wad sub 
mkgrimloft -iwad |B.WAD a.wad sub 
mkgrimloft -b|-bare 
wadinfo +s|+single 
wadinfo -board |B.WAD a.wad sub "
[ "$got" = "$expected" ] || fail "the completions differ:
--- got
$got
--- expected
$expected"

# The desktop entry: valid, its icon installed, and its command a real game start: with a
# stand-in engine first on the PATH, it makes a board in the user's data folder and plays it.
desktop=$usr/share/applications/grimloft.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
grep -qx 'Icon=grimloft' "$desktop" || fail "the entry names no grimloft icon"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = /usr/libexec/grimloft/grimloft-play ] || fail "the entry runs $exec_line"
sh -n "$root$exec_line" || fail "the launcher does not parse"
mkdir -p "$work/home" "$work/engine"
cat >"$work/engine/chocolate-doom" <<'ENGINE'
#!/bin/sh
printf '%s\n' "$@" >"$ENGINE_ARGS"
ENGINE
chmod +x "$work/engine/chocolate-doom"
HOME=$work/home XDG_DATA_HOME= ENGINE_ARGS=$work/engine/args PATH=$work/engine:$PATH \
    "$root$exec_line" >"$work/launch.log" 2>&1 ||
    { cat "$work/launch.log" >&2; fail "the desktop entry's command failed"; }
board=$work/home/.local/share/grimloft/GRIMLOFT.WAD
[ -f "$board" ] || fail "the desktop entry made no board"
[ -f "$work/engine/args" ] || fail "the desktop entry started no engine"
grep -qx -- "-file" "$work/engine/args" && grep -qx -- "$board" "$work/engine/args" ||
    fail "the engine was not given the board: $(tr '\n' ' ' <"$work/engine/args")"
"$usr/bin/grimloft" -check "$board" >/dev/null || fail "the board the entry made is no board"

# Removal leaves none of the package's files.
rdpkg -r grimloft >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
if rdpkg -s grimloft 2>/dev/null | grep -q '^Status: install'; then
    fail "dpkg still lists the package"
fi
left=$(find "$usr" ! -type d 2>/dev/null || true)
[ -z "$left" ] || fail "dpkg -r left files behind: $left"
rm -rf "$work"
