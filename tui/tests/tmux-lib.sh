# Shared by the end-to-end scripts: a private tmux server, and reading and typing on its
# screen. Sourced after `program` is set; needs bash.
socket="formulary-e2e-$$"
work=$(mktemp -d)
socket_file="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work" "$socket_file"' EXIT
t() { tmux -L "$socket" "$@"; }

session=app
screen() { t capture-pane -p -t "$session"; }
keys() {
    [[ $(t display-message -p -t "$session" '#{pane_dead}') == 0 ]] || fail "the app is no longer running"
    t send-keys -t "$session" "$@"
}
fail() {
    echo "FAIL: $*"
    echo "--- the screen:"
    screen || true
    echo "--- what the app wrote to standard error:"
    cat "$work"/*.err 2>/dev/null || true
    exit 1
}
# Waits up to 5 s for the screen to show (or, with -n, to stop showing) a text.
expect() {
    local negate=0
    if [[ $1 == -n ]]; then negate=1; shift; fi
    for _ in $(seq 50); do
        if screen | grep -qF -- "$1"; then
            ((negate)) || return 0
        else
            ((negate)) && return 0
        fi
        sleep 0.1
    done
    if ((negate)); then fail "the screen still shows: $1"; else fail "the screen does not show: $1"; fi
}
# The screen's line N (from 1).
line() { screen | sed -n "$1p"; }
# Presses Down until the focus mark stands on the line showing the text.
focus_down_to() {
    for _ in $(seq 20); do
        screen | grep -qF -- "▌  ▸ $1" && return 0
        keys Down
        sleep 0.1
    done
    fail "cannot focus $1"
}

# Closes the full-screen advert if one shows now: the app's own presses, on the way to a
# place, may ask for one.
close_interstitial() {
    sleep 0.3
    if screen | grep -qF "Press Esc or x to close"; then
        keys x
        expect -n "Press Esc or x to close"
    fi
}

start() {
    local name=$1; shift
    session=$name
    t new-session -d -s "$name" -x 80 -y 30 "$*"
    t set-option -t "$name" remain-on-exit on
    t set-option -g set-clipboard on
}

