#!/usr/bin/env bash
# The terminal app end to end, as a person uses it, under tmux: home, a category, a page,
# back, the bar, the adverts, search, copying, help, resizing, quitting and a kill.
# Usage: e2e.sh PROGRAM SCENE. Exits 77 (skipped) when tmux is missing.
set -euo pipefail

program=$1
scene=$2
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

source "$(dirname "$0")/tmux-lib.sh"

# The shell records the app's exit status: tmux may mark the pane dead before it learns it.
start app "env LANG=C.UTF-8 TERM=tmux-256color $program $scene --ad-delay 0 --ad-interval 0 --log $work/app.log \
    2>$work/app.err; echo \$? >$work/app.status"

echo "home"
expect "▸ Mathematics"
[[ $(line 1) == " Formulary" ]] || fail "the title is not on the first line"
expect -n "Advertisement"

echo "a category: the banner is placed, the bar shows"
keys Enter
expect "Special functions"
expect "Advertisement"
expect -n "defaultBanner"
[[ $(line 1) =~ ^\ *$ ]] || fail "the banner's margin is not kept"
[[ $(line 2) == *┌*┐* ]] || fail "the banner's box is not on line 2"
[[ $(line 4) == *"Test advert"* ]] || fail "the banner does not say Test advert"
[[ $(line 6) == " Home "* ]] || fail "the bar is not under the banner"
[[ $(line 7) == " Mathematics"* ]] || fail "the title is not under the bar"

echo "resized to 40x20 and back"
t resize-window -t app -x 40 -y 20
expect "Beta function"
(( $(screen | wc -l) == 20 )) || fail "not 20 lines"
while IFS= read -r row; do
    (( $(printf '%s' "$row" | LC_ALL=C.UTF-8 wc -m) <= 40 )) || fail "a line is wider than 40: $row"
done < <(screen)
t resize-window -t app -x 80 -y 30
expect "Gamma function"

echo "a page: formulas in Unicode"
keys Enter
expect "B(x, y) = ─"
expect "Γ(x) Γ(y)"
expect "∫ tˣ⁻¹(1 − t)ʸ⁻¹ dt"
expect "x   │ y   │ B(x, y)"

echo "copy: OSC 52 to the clipboard"
keys c
expect "Copied LaTeX"
t show-buffer | grep -qF 'B(x,y) = \int_0^1 t^{x-1}(1-t)^{y-1}\,dt' || fail "the clipboard has: $(t show-buffer)"

echo "back"
keys End
expect "Back to topics"
focus_down_to "Back to topics"
keys Enter
expect "Special functions"

echo "the bar"
keys Up Right Right Right
keys Enter
expect "Mechanics"
expect "F = ma"
keys Right Enter
expect "Universal constants"
expect "Quantity"

echo "the full-screen advert, and back to where the reader was"
keys Left Left Left Enter
expect "Special functions"
keys Down Down Enter
expect "Advertisement"
expect -n "test-interstitial-unit"
expect "[x]"
keys Down Tab
keys Escape
expect -n "Press Esc or x to close"
expect "Γ(z) = "
expect "▌  ▸ Back to topics"

echo "home along the bar"
keys Tab Enter
expect "▸ Mathematics"
expect -n "Special functions"

echo "search"
keys /
expect " Search:"
keys -l "beta"
expect "Beta function"
keys Enter
expect "Definition"
expect "B(x, y) = ─"
keys /
keys -l "errata"
keys Enter
expect "Not reachable from here"
keys Escape
expect "Definition"

echo "help"
keys '?'
expect "Keys (Esc or ? to go back)"
keys End
expect "$work/app.log"
keys Escape
expect "Definition"

echo "quit restores the terminal"
keys q
for _ in $(seq 50); do
    [[ -s $work/app.status ]] && break
    sleep 0.1
done
[[ $(cat "$work/app.status" 2>/dev/null) == 0 ]] || fail "the app did not exit with status 0"
expect -n "Definition"

echo "ASCII where the locale is not UTF-8"
# The shell gives way to the app, so that the pane's process is the app, to be killed.
start ascii "exec env LANG=C LC_ALL=C TERM=tmux-256color $program $scene --ad-delay 0 --ad-interval 0 \
    --log $work/app.log 2>$work/ascii.err"
expect "> Mathematics"
keys Enter
expect "+--------------------------------------+"
keys Enter
expect "B(x, y) = ---------"
screen | LC_ALL=C grep -q '[^ -~]' && fail "a byte that is not ASCII was drawn"

echo "a terminal without OSC 52 is told so, instead of Copied"
start plain "exec env LANG=C.UTF-8 TERM=linux $program $scene --ad-delay 0 --log $work/app.log \
    2>$work/plain.err"
session=plain
expect "Mathematics"
keys Enter
expect "Special functions"
keys Enter
expect "B(x, y)"
keys c
expect "Cannot copy: this terminal (linux) does not take copies by OSC 52"
t kill-session -t plain

echo "NO_COLOR draws without colour; --theme chooses colours"
start mono "exec env LANG=C.UTF-8 TERM=tmux-256color NO_COLOR=1 $program $scene --ad-delay 0 \
    --log $work/app.log 2>$work/mono.err"
session=mono
expect "▸ Mathematics"
keys Enter
expect "Special functions"
t capture-pane -p -e -t mono | grep -qE $'\e\\[([0-9;]*;)?(3|4)[0-7]m' && fail "NO_COLOR, yet colours were drawn"
t kill-session -t mono
start dark "exec env LANG=C.UTF-8 TERM=tmux-256color NO_COLOR=1 $program $scene --theme dark \
    --ad-delay 0 --log $work/app.log 2>$work/dark.err"
session=dark
expect "▸ Mathematics"
keys Enter
expect "Special functions"
t capture-pane -p -e -t dark | grep -qE $'\e\\[([0-9;]*;)?33m' || fail "--theme dark drew no yellow heading"
t kill-session -t dark
session=ascii

echo "a kill restores the terminal"
kill -TERM "$(t display-message -p -t ascii '#{pane_pid}')"
for _ in $(seq 50); do
    [[ $(t display-message -p -t ascii '#{pane_dead}') == 1 ]] && break
    sleep 0.1
done
[[ $(t display-message -p -t ascii '#{pane_dead}') == 1 ]] || fail "the app survived SIGTERM"
expect -n "B(x, y)"

echo "a log that cannot be written is said on the status line and in the exit status"
# Without the home menu's reference to the mathematics panel, its press logs an error.
sed '/"MathematicsPannel"/d' "$scene" >"$work/broken.json"
start lost "env LANG=C.UTF-8 TERM=tmux-256color $program $work/broken.json --ad-delay 0 --ad-interval 0 \
    --log /dev/full 2>$work/lost.err; echo \$? >$work/lost.status"
session=lost
expect "▸ Mathematics"
keys Enter
expect "Errors cannot be logged: /dev/full: No space left on device"
keys q
for _ in $(seq 50); do [[ -s $work/lost.status ]] && break; sleep 0.1; done
[[ $(cat "$work/lost.status") == 1 ]] || fail "the app ended with $(cat "$work/lost.status")"
grep -qF "errors could not be logged: /dev/full" "$work/lost.err" || fail "nothing said on stderr"

echo "a log that falls back says where it went"
: >"$work/not-a-folder"
start fallback "exec env LANG=C.UTF-8 TERM=tmux-256color XDG_STATE_HOME=$work/not-a-folder \
    TMPDIR=$work $program $scene --ad-delay 0 --ad-interval 0 2>$work/fallback.err"
session=fallback
expect "Errors are logged to $work/formulary-$(id -u)/formulary.log"
t kill-session -t fallback
session=app

echo "a refused scene's problems quote its keys escaped, never raw"
printf '{"root":{"id":"r","kind":"screen","\\u001b]0;owned\\u0007":1}}' >"$work/hostile.json"
if "$program" "$work/hostile.json" 2>"$work/hostile.err"; then fail "a refused scene ran"; fi
grep -qF '\x1b]0;owned\x07' "$work/hostile.err" || fail "not escaped: $(cat -v "$work/hostile.err")"
LC_ALL=C grep -q $'\x1b' "$work/hostile.err" && fail "an ESC reached standard error"

echo "a storm of resizes with SIGTERM, SIGINT or SIGQUIT still restores the terminal"
# The handler's write of the restoring sequence must not be cut short by the resizes.
for signal in TERM INT QUIT TERM INT; do
    start storm "exec env LANG=C.UTF-8 TERM=tmux-256color $program $scene --ad-delay 0 --ad-interval 0 \
        --log $work/app.log 2>$work/storm.err"
    expect "▸ Mathematics"
    pid=$(t display-message -p -t storm '#{pane_pid}')
    for _ in 1 2; do
        (for _ in $(seq 500); do kill -WINCH "$pid" 2>/dev/null || break; done) &
    done
    sleep 0.01
    kill -"$signal" "$pid"
    wait
    for _ in $(seq 50); do
        [[ $(t display-message -p -t storm '#{pane_dead}') == 1 ]] && break
        sleep 0.1
    done
    state=$(t display-message -p -t storm \
        '#{pane_dead} #{alternate_on} #{mouse_any_flag}#{mouse_standard_flag}#{mouse_button_flag}')
    [[ $state == "1 0 000" ]] || fail "after SIG$signal in a storm: dead, alternate screen, mouse = $state"
    t kill-session -t storm
done

[[ ! -s "$work/app.log" ]] || fail "the engine logged errors: $(cat "$work/app.log")"
echo "all steps passed"
