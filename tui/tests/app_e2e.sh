#!/usr/bin/env bash
# The app itself on the shipped scene, under tmux: home, a category, a subject, a topic
# page, back, home, and through the category bar to a page of formulas and tables.
# Usage: app_e2e.sh FORMULARY. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

program=$1
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }
source "$(dirname "$0")/tmux-lib.sh"

# The reader's lists go to the test's own folder, not to the home of whoever runs it.
start app "env LANG=C.UTF-8 TERM=tmux-256color XDG_DATA_HOME=$work/data $program --ad-delay 0 --ad-interval 0 \
    --log $work/app.log 2>$work/app.err; echo \$? >$work/app.status"

echo "without a terminal, it says so and exits with 2 at once"
started=$(date +%s%N)
status=0
"$program" </dev/null >"$work/no-tty.out" 2>"$work/no-tty.err" || status=$?
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
(( status == 2 )) || fail "without a terminal the app ended with $status"
(( elapsed_ms < 1000 )) || fail "without a terminal the app took $elapsed_ms ms"
grep -qF "standard input is not one" "$work/no-tty.err" || fail "it said: $(cat "$work/no-tty.err")"
rm "$work/no-tty.err"

echo "home"
expect "▸ Mathematics"
[[ $(line 1) == " Formulary" ]] || fail "the title is not on the first line"
expect -n "Advertisement"

echo "a subject's 15th topic, and back to it with Esc, its focus kept"
fifteenth=$(grep '^= ' "$(dirname "$0")/../../content/mathematics/geometry.sheet" | sed -n 15p | cut -c3-)
keys Enter
expect "Subjects"
focus_down_to "Geometry"
keys Enter
expect " Mathematics › Geometry"
focus_down_to "$fifteenth"
keys Enter
expect " Mathematics › Geometry › $fifteenth"
keys f
expect "Added to favourites: $fifteenth"
expect " Mathematics › Geometry › $fifteenth ★"
keys Escape
expect "▌  ▸ $fifteenth"

echo "a search from there, and back to its results, and back to the topic"
keys /
keys -l "boltzmann constant"
expect "Universal constants: Boltzmann constant"
keys Enter
expect "Found on Universal constants"
expect "│ 1.380 649 × 10⁻²³"
keys c
expect "Copied: k = 1.380 649 × 10⁻²³ J K⁻¹"
[[ $(t show-buffer) == "k = 1.380 649 × 10⁻²³ J K⁻¹" ]] || fail "the clipboard has: $(t show-buffer)"
keys C
expect "Copied LaTeX: k = 1.380"
keys Escape
close_interstitial
expect " Search: boltzmann constant"
keys Escape
expect "▌  ▸ $fifteenth"
keys h
close_interstitial
expect " Formulary"

echo "a category, with the banner in its own slot above the bar"
keys Enter
expect "Subjects"
expect "Advertisement"
expect -n "defaultBanner"
[[ $(line 4) == *"Test advert"* ]] || fail "the banner does not say Test advert"
[[ $(line 6) == *Mathematics*Chemistry*Physics* ]] || fail "the bar is not under the banner"

echo "a subject opens on its topic menu"
focus_down_to "Trigonometry"
keys Enter
expect " Trigonometry"
expect "▸ Back"

echo "a topic page, read from its start, and back to the menu from its end"
topic=$(grep -m3 '^= ' "$(dirname "$0")/../../content/mathematics/trigonometry.sheet" | tail -1 | cut -c3-)
focus_down_to "$topic"
keys Enter
expect " $topic"
expect -n "▸ Back"
keys End Up
expect "▌  ▸ Back"
keys Enter
expect " Trigonometry"

echo "back to the subject list, and home"
focus_down_to "Back"
keys Enter
expect "Subjects"
focus_down_to "Home"
keys Enter
echo "the way home is where an interstitial may show, full screen, until closed"
expect "Press Esc or x to close"
keys Escape
expect "▸ Mathematics"
expect -n "Mathematics   Chemistry"

echo "through the bar to the constants: a formula's Unicode form, a table aligned"
keys Enter
expect "Subjects"
keys Up Right Right Right
keys Enter
expect " Universal constants"
expect "│ 6.626 070 15 × 10⁻³⁴  │ exact"
expect "Defining constants of the SI"

echo "a resize with the banner on keeps the line at the top of the view"
keys PageDown PageDown
sleep 0.3
title_row=$(screen | grep -n "^ Universal constants" | head -1 | cut -d: -f1)
body_rows() { screen | sed -n "$((title_row + 1)),$((title_row + 10))p"; }
top_line=$(body_rows)
[[ -n ${top_line// /} ]] || fail "no line at the top of the view"
t resize-window -t app -x 40 -y 20
expect "Advertisement"
sleep 0.3
expect -n "▌  ▸ Home"
t resize-window -t app -x 80 -y 30
sleep 0.3
[[ $(body_rows) == "$top_line" ]] || fail "the view was: $top_line"
keys Home
keys Right Right Right Right Right
keys Enter
expect "Press Esc or x to close"
keys x
expect "▸ Mathematics"
expect -n "Universal constants   Greek"

echo "quit"
keys q
for _ in $(seq 50); do [[ -s $work/app.status ]] && break; sleep 0.1; done
[[ $(cat "$work/app.status" 2>/dev/null) == 0 ]] || fail "the app did not end with status 0"
[[ ! -s $work/app.err ]] || fail "the app wrote to standard error"
[[ -s $work/data/formulary/recent ]] || fail "the recent pages were not kept"

echo "the favourite outlives the run: found in Favourites from home, and opened"
start again "env LANG=C.UTF-8 TERM=tmux-256color XDG_DATA_HOME=$work/data $program --ad-delay 0 --ad-interval 0 \
    --log $work/app.log 2>$work/again.err"
expect "▸ ★ Favourites"
keys F
expect " Favourites"
expect "  $fifteenth"
expect "    Mathematics › Geometry › $fifteenth"
keys Enter
expect " Mathematics › Geometry › $fifteenth ★"
t kill-session -t again

echo "a damaged store is said once and replaced, what it held kept aside"
printf 'mathematics/geometry/no-such-page\n\033]0;garbage\n' >"$work/data/formulary/favourites"
start damaged "env LANG=C.UTF-8 TERM=tmux-256color XDG_DATA_HOME=$work/data $program --ad-delay 0 --ad-interval 0 \
    --log $work/app.log 2>$work/damaged.err"
expect "Your favourites were damaged (line 2 of favourites)"
t kill-session -t damaged
grep -qF garbage "$work/data/formulary/favourites" && fail "the damaged store was not replaced"
grep -qF garbage "$work/data/formulary/favourites.corrupt" || fail "the damaged text was not kept"
start damaged "env LANG=C.UTF-8 TERM=tmux-256color XDG_DATA_HOME=$work/data $program --ad-delay 0 --ad-interval 0 \
    --log $work/app.log 2>$work/damaged.err"
expect "▸ Mathematics"
sleep 0.3
expect -n "damaged"
t kill-session -t damaged

echo "Ctrl-Z suspends to the shell, and fg resumes with the screen drawn again"
start shell "env PS1='shell\$ ' LANG=C.UTF-8 TERM=tmux-256color bash --norc -i"
session=shell
expect "shell$"
keys -l "XDG_DATA_HOME=$work/data $program --ad-delay 0 --ad-interval 0 --log $work/app.log"
keys Enter
expect "▸ Mathematics"
keys C-z
expect "Stopped"
expect -n "▸ Mathematics"
keys -l "clear; fg"
keys Enter
expect "▸ Mathematics"
expect " Formulary"
keys Down
expect "▌  ▸ Chemistry"
keys q
expect "shell$"
t kill-session -t shell

echo "keystrokes from launch to a value, through search"
# Each key pressed counts one; a text typed counts its characters.
count=0
press() { keys "$@"; count=$((count + $#)); }
type_in() { keys -l "$1"; count=$((count + ${#1})); }
from_launch() {
    t kill-session -t counted 2>/dev/null || true
    start counted "env LANG=C.UTF-8 TERM=tmux-256color XDG_DATA_HOME=$work/counted $program \
        --ad-delay 0 --log $work/app.log 2>$work/counted.err"
    session=counted
    expect "▸ Mathematics"
    count=0
}
# Presses Down in the results until the chosen hit's label starts with the text.
choose_hit() {
    for _ in $(seq 20); do
        t capture-pane -p -e -t counted | grep -qF -- $'\e[7m'"$1" && return 0
        press Down
        sleep 0.1
    done
    fail "no hit $1"
}
from_launch
press /
type_in "k bolt"
press Enter
expect "▌Boltzmann"
expect "1.380 649 × 10⁻²³"
echo "  the Boltzmann constant's value: $count keys"
((count <= 10)) || fail "the Boltzmann constant took $count keys"
from_launch
press /
type_in "gr xi"
expect "Greek alphabet: xi"
press Enter
expect "│ ξ"
echo "  the letter ξ: $count keys"
((count <= 10)) || fail "ξ took $count keys"
from_launch
press /
type_in "10-15"
expect "SI prefixes: femto"
choose_hit "SI prefixes: femto"
press Enter
expect "▌femto"
echo "  the prefix for 10⁻¹⁵: $count keys (knowing only the power)"
((count <= 10)) || fail "the prefix for 10⁻¹⁵ took $count keys"
t kill-session -t counted

echo "at most one interstitial in three minutes, however often the app asks"
start capped "env LANG=C.UTF-8 TERM=tmux-256color XDG_DATA_HOME=$work/data $program --ad-delay 0 \
    --log $work/app.log 2>$work/capped.err"
expect "▸ Mathematics"
keys Enter
expect "Subjects"
keys h
expect "Press Esc or x to close"
keys x
expect "▸ Mathematics"
keys Enter
expect "Subjects"
keys h
expect " Formulary"
expect "▸ Mathematics"
expect -n "Press Esc or x to close"
t kill-session -t capped
echo "passed"
