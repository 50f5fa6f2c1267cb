#!/bin/sh
# Installed into a prefix the user can write, a program keeps its files in
# the user's own folder, ~/.local/share/Kelvara, filled from the install's
# data (PREFIX/share/kelvara) at its first start: never in PREFIX/bin, which
# would give a program with no catalogues or defaults. Each of the four
# programs stands in the desktop's menus: a desktop entry that starts it from
# the prefix (valid by desktop-file-validate) and its icon in the icon
# theme's folders.
#
#   installed_program.sh BUILD_DIR
#
# The build is installed into a prefix in a temporary folder (a name with a
# space in it), and the main program is started there offscreen with a home
# of its own; it is ended once it holds its program folder.
set -eu

build=$(cd "${1:?the build folder}" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
    echo "FAILED: $*"
    exit 1
}

prefix="$work/a prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "the install"; }

share="$prefix/share/kelvara"
for f in PRODUCTS.PRD WALLS.CMB INSUL.CMB DEFAULT_NIMBO.DEF EXTRAS.DEF ANACPTFH.idf echo.wav; do
    [ -f "$share/$f" ] || fail "$share/$f is not installed"
done
[ -f "$prefix/lib/kelvara/libkv_sound.so" ] || fail "the click sound's module is not installed"

command -v desktop-file-validate >/dev/null 2>&1 ||
    fail "desktop-file-validate not found (Debian's desktop-file-utils, installed by scripts/test)"
for app in kelvara:Kelvara vintora:Vintora plinthor:Plinthor defaults_nimbo:Defaults_NIMBO; do
    id=${app%%:*}
    program=${app#*:}
    entry="$prefix/share/applications/$id.desktop"
    [ -f "$entry" ] || fail "no desktop entry $entry"
    out=$(desktop-file-validate "$entry" 2>&1) || { echo "$out"; fail "$entry is not valid"; }
    grep -qx "Exec=\"$prefix/bin/$program\"" "$entry" ||
        { cat "$entry"; fail "$entry does not start $prefix/bin/$program"; }
    [ -x "$prefix/bin/$program" ] || fail "$prefix/bin/$program is not installed"
    grep -qx "Icon=$id" "$entry" || fail "$entry does not name the icon $id"
    for s in 16 22 24 32 48 64 128 256; do
        icon="$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png"
        [ -s "$icon" ] || fail "no icon $icon"
    done
done

# The prefix is the user's, so its bin can be written: the program takes
# the user's folder all the same.
home="$work/home"
mkdir -p "$home" "$work/config"
mkdir -m 700 "$work/runtime"
HOME="$home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen env -u KELVARA_HOME "$prefix/bin/Kelvara" \
    >"$work/kelvara.log" 2>&1 &
pid=$!
user="$home/.local/share/Kelvara"
# It fills its folder before it takes the folder's lock there; a program
# that took PREFIX/bin for its folder takes the lock in it.
until [ -e "$user/KELVARA_MAIN.lock" ] || [ -e "$prefix/bin/KELVARA_MAIN.lock" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        cat "$work/kelvara.log"
        ls -la "$prefix/bin"
        fail "the installed program ended before it took its folder $user"
    fi
    sleep 0.1
done
[ ! -e "$prefix/bin/KELVARA_MAIN.lock" ] ||
    fail "the installed program took $prefix/bin for its folder, with no catalogues or defaults"
for f in "$share"/*; do
    cmp -s "$f" "$user/${f##*/}" || fail "$user holds no copy of $f"
done
left=$(ls -A "$prefix/bin" | grep -vx -e Kelvara -e Vintora -e Plinthor -e Defaults_NIMBO || true)
[ -z "$left" ] || fail "the program wrote into $prefix/bin: $left"
echo "OK: installed, the program keeps its files in the user's folder, filled from the install"
