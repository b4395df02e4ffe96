#!/usr/bin/env bash
# The app finds its shipped scene beside itself, wherever its build is moved or installed:
# a scene other than the one the build made stands in the new place, and the app must read
# that one. Usage: relocated_app.sh BUILD_DIR FORMULARY SCENE.
set -euo pipefail

build=$1
formulary=$2
scene=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expected=$("$formulary" explore "$scene" 2>&1) || true

check() {
    local where=$1 program=$2
    local found
    found=$("$program" explore 2>&1) || true
    if [[ $found != "$expected" ]]; then
        echo "FAIL: $where: the app did not read the scene beside it"
        echo "expected: $expected"
        echo "found:    $found"
        exit 1
    fi
    echo "$where: reads its own scene"
}

# The build tree moved elsewhere: the executable and the scene in their folders.
mkdir -p "$work/moved/app" "$work/moved/scene"
cp "$formulary" "$work/moved/app/"
cp "$scene" "$work/moved/scene/formulary.json"
check "a moved build" "$work/moved/app/formulary"

# Installed under a prefix: bin/ and share/formulary/, the compiled scene beside the JSON.
# The compiled one would be read first, so it goes for the stand-in to be read.
cmake --install "$build" --prefix "$work/installed" >/dev/null
[[ -f $work/installed/share/formulary/formulary.scene ]] ||
    { echo "FAIL: no compiled scene installed"; exit 1; }
rm "$work/installed/share/formulary/formulary.scene"
cp "$scene" "$work/installed/share/formulary/formulary.json"
check "an installed build" "$work/installed/bin/formulary"

# Nowhere to be found: a message that says where the app looked.
mkdir -p "$work/alone"
cp "$formulary" "$work/alone/"
if found=$("$work/alone/formulary" explore 2>&1); then
    echo "FAIL: an app with no scene beside it ran: $found"
    exit 1
fi
[[ $found == *"no shipped scene"* ]] || { echo "FAIL: no clear message: $found"; exit 1; }
echo "passed"
