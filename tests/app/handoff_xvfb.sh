#!/bin/sh
# Two starts of the real program under a virtual X server of its own: the
# second start hands its case to the running program and exits, the running
# program opens it; a socket left by a killed program does not stop the next
# start from taking its place.
# Usage: handoff_xvfb.sh PROGRAM SHOT_TOOL WORK_DIR [FIRST_DISPLAY_NUMBER]
set -u
prog=$1 tool=$2 work=$3 disp=${4:-78}
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/../screenshot/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
rm -rf "$work"
mkdir -p "$work"
# A profile and a runtime folder of its own: never a program the user runs.
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset VANTREL_NO_SINGLE_INSTANCE QT_QPA_PLATFORM
sock="$XDG_RUNTIME_DIR/vantrel.sock"
# No tip of the day: handed-over files wait while a modal window is up.
mkdir -p "$XDG_CONFIG_HOME/Vantrel"
printf '[Tip]\r\nStartUp=1\r\n' >"$XDG_CONFIG_HOME/Vantrel/Vantrel.ini"

"$tool" make "$work/one.vtl" || exit 1
cp "$work/one.vtl" "$work/two.vtl"
cp "$work/one.vtl" "$work/three.vtl"

while [ -e "/tmp/.X$disp-lock" ] || [ -e "/tmp/.X11-unix/X$disp" ]; do disp=$((disp + 1)); done
Xvfb ":$disp" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids=""
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
trap "exit 1" INT TERM
export DISPLAY=":$disp"

fail() { echo "FAIL: $*"; exit 1; }
# Waits (at most about 60 s) until the command succeeds.
until_ok() {
    n=0
    while ! "$@" >/dev/null 2>&1; do
        n=$((n + 1))
        [ "$n" -gt 300 ] && return 1
        sleep 0.2
    done
    return 0
}
titled() { xdotool search --onlyvisible --name "$1"; }
frames() { xdotool search --onlyvisible --name 'Vantrel' 2>/dev/null | wc -l; }

until_ok xdpyinfo || fail "Xvfb did not start"

"$prog" "$work/one.vtl" >"$work/first.log" 2>&1 &
first=$!
pids="$first"
until_ok test -S "$sock" || fail "the first program does not listen"
until_ok titled 'one\.vtl' || fail "the first program shows no window for one.vtl"
[ "$(stat -c %a "$sock")" = 700 ] || fail "socket mode $(stat -c %a "$sock")"

# The second start hands two.vtl over and ends.
timeout 60 "$prog" "$work/two.vtl" >"$work/second.log" 2>&1
rc=$?
[ "$rc" = 0 ] || fail "the second start ended with $rc"
kill -0 "$first" 2>/dev/null || fail "the first program is gone"
until_ok titled 'two\.vtl' || fail "the first program did not open two.vtl"
[ "$(frames)" = 1 ] || fail "$(frames) main windows"

# A start without files only raises the running program.
timeout 60 "$prog" >"$work/bare.log" 2>&1 || fail "a start without files ended with $?"
[ "$(frames)" = 1 ] || fail "$(frames) main windows after a start without files"

# Killed, it leaves its socket; the next start replaces it and serves in turn.
kill -9 "$first"
wait "$first" 2>/dev/null
until_ok test -z "$(titled Vantrel)" || fail "the killed program's window stays"
test -S "$sock" || fail "no socket was left behind (nothing tested)"
"$prog" "$work/one.vtl" >"$work/third.log" 2>&1 &
third=$!
pids="$third"
until_ok titled 'one\.vtl' || fail "the start after a crash shows no window"
timeout 60 "$prog" "$work/three.vtl" >"$work/fourth.log" 2>&1 || fail "the hand-off after a crash ended with $?"
until_ok titled 'three\.vtl' || fail "the program after a crash did not open three.vtl"
[ "$(frames)" = 1 ] || fail "$(frames) main windows after a crash"
echo "hand-off: PASS"
exit 0
