#!/usr/bin/env bash
# `formulary typeset`: each formula of standard input laid out, then its diagnostics; the exit
# status says whether any formula had one.
set -uo pipefail
formulary="$1"
fail() { echo "FAIL: $*"; exit 1; }

out=$(printf '%s\n' '\frac{1}{2} = x_{\max}' | "$formulary" typeset --width 20) || fail "exit $? for a clean formula"
expected=$'1       \n─ = xₘₐₓ\n2       '
[[ "$out" == "$(printf '%s' "$expected")" ]] || fail "drawing: $out"

out=$(printf '%s\n' 'a + \foo{b}' '' '\mathbf{v}' | "$formulary" typeset --ascii)
status=$?
[[ $status -eq 1 ]] || fail "exit $status with an unknown command"
[[ "$out" == $'a + \\foo b\nerror: byte 4: unknown command \\foo\n\nbold(v)' ]] || fail "report: $out"
echo "formulary typeset: 2 passed, 0 failed"
