#!/usr/bin/env bash
# Checks by hand, on a virtual X server, that the launcher and the tools window
# stay above the full-screen main window: once with no window manager and once
# with openbox. Not run by CI.
#
#   bash scripts/check-window-order.sh [build folder]     (default: build)
#
# Needs Xvfb, openbox, xdotool, xprop and xwininfo (x11-utils); with
# SHOTS=<folder> it also saves a picture of the screen after each step
# (ImageMagick's import). Each case starts the program from a copy of the
# program folder, so the build folder's settings are not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
DISPLAY_NUM=${CHECK_DISPLAY:-:97}
SHOTS=${SHOTS:-}

for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x "$BUILD/varnelo3" ] || { echo "no program at $BUILD/varnelo3 (build first)" >&2; exit 2; }

WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

failures=0
fail() { echo "  FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "  ok: $*"; }

shot() {
    [ -n "$SHOTS" ] || return 0
    mkdir -p "$SHOTS"
    DISPLAY=$DISPLAY_NUM import -window root "$SHOTS/$1.png" 2>/dev/null || true
}

# Waits until the command succeeds (up to about 20 seconds).
wait_for() {
    for _ in $(seq 1 100); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.2
    done
    return 1
}

# The program's visible windows, one "id width height x y name" a line.
windows() {
    local id
    for id in $(DISPLAY=$DISPLAY_NUM xdotool search --onlyvisible --pid "$APP" 2>/dev/null); do
        eval "$(DISPLAY=$DISPLAY_NUM xdotool getwindowgeometry --shell "$id")"
        echo "$id $WIDTH $HEIGHT $X $Y $(DISPLAY=$DISPLAY_NUM xdotool getwindowname "$id")"
    done
}
main_window() { windows | awk -v w="$SCREEN_W" -v h="$SCREEN_H" '$2 == w && $3 == h && $6 == "Varnelo" { print $1; exit }'; }
launcher_window() { windows | awk -v w="$SCREEN_W" '$2 != w && $3 >= 600 && $6 == "Varnelo" { print $1; exit }'; }
# A message box of the program (any other window of its own).
message_window() { windows | awk -v w="$SCREEN_W" '$6 == "Varnelo" && $2 != w && $3 < 600 { print $1; exit }'; }
# Closes a message box the last key raised, and says so.
dismiss_message() {
    local id
    id=$(message_window)
    [ -n "$id" ] || return 0
    echo "  note: a message box appeared ($1); closed with Escape"
    shot "$WM-message-$1"
    DISPLAY=$DISPLAY_NUM xdotool key Escape
    sleep 1
}
tools_window() { windows | awk '$6 == "Ferramentas:" { print $1; exit }'; }

# The client windows from the bottom of the stack to its top.
stacking() {
    if [ "$WM" = openbox ]; then
        DISPLAY=$DISPLAY_NUM xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g' |
            tr ' ' '\n' | grep -v '^$' | while read -r hex; do printf '%d\n' "$hex"; done
    else
        # The server lists the root's children from the bottom to the top;
        # xwininfo prints them the other way round.
        DISPLAY=$DISPLAY_NUM xwininfo -root -children | awk '/^ +0x/ { print $1 }' |
            while read -r hex; do printf '%d\n' "$hex"; done | tac
    fi
}
position() { stacking | grep -n -x "$1" | cut -d: -f1 | head -1; }

# Asserts that window $2 (named $1) lies above the main window.
above_main() {
    local name=$1 id=$2 main pm pw
    main=$(main_window)
    if [ -z "$id" ]; then fail "$name is not shown ($3)"; return; fi
    if [ -z "$main" ]; then fail "the main window is not shown ($3)"; return; fi
    pm=$(position "$main")
    pw=$(position "$id")
    if [ -n "$pm" ] && [ -n "$pw" ] && [ "$pw" -gt "$pm" ]; then
        pass "$name above the main window ($3)"
    else
        fail "$name (stack place ${pw:-none}) not above the main window (stack place ${pm:-none}) ($3)"
    fi
}

click_at() { DISPLAY=$DISPLAY_NUM xdotool mousemove "$1" "$2" click 1; sleep 1; }

run_case() {
    WM=$1
    echo "== $WM"
    Xvfb "$DISPLAY_NUM" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    PIDS+=("$xvfb")
    wait_for env DISPLAY=$DISPLAY_NUM xwininfo -root || { fail "Xvfb did not start"; return; }
    read -r SCREEN_W SCREEN_H < <(DISPLAY=$DISPLAY_NUM xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    local wm=""
    if [ "$WM" = openbox ]; then
        DISPLAY=$DISPLAY_NUM openbox >/dev/null 2>&1 &
        wm=$!
        PIDS+=("$wm")
        wait_for sh -c "DISPLAY=$DISPLAY_NUM xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window" ||
            { fail "openbox did not start"; return; }
    fi

    local folder="$WORK/$WM"
    mkdir -p "$folder"
    cp -r data/. "$folder/"
    cp "$BUILD/varnelo3" "$folder/"
    [ -f "$BUILD/game.zpp" ] && cp "$BUILD/game.zpp" "$folder/"
    DISPLAY=$DISPLAY_NUM QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$folder/varnelo3" >"$WORK/$WM.log" 2>&1 &
    APP=$!
    PIDS+=("$APP")
    for _ in $(seq 1 100); do
        [ -n "$(main_window)" ] && [ -n "$(launcher_window)" ] && break
        sleep 0.2
    done
    sleep 2
    [ -n "$(main_window)" ] || { fail "the program did not show its main window"; cat "$WORK/$WM.log"; return; }
    shot "$WM-0-start"
    above_main launcher "$(launcher_window)" "at start"

    # "início" on the title strip, then a click on the main window itself.
    click_at 155 32
    click_at 700 900
    shot "$WM-1-title-button"
    above_main launcher "$(launcher_window)" "after a title button and a click on the main window"

    # "edição" shows the launcher's first page; its reset link shows the tools window.
    click_at 382 32
    eval "$(DISPLAY=$DISPLAY_NUM xdotool getwindowgeometry --shell "$(launcher_window)")"
    click_at $((X + 5 + 5 + 8)) $((Y + 30 + 640 + 8))
    shot "$WM-2-reset"
    above_main "tools window" "$(tools_window)" "after \"reset posição das janelas\""
    above_main launcher "$(launcher_window)" "after \"reset posição das janelas\""

    # A click on a title button and on the main window: both stay above it.
    click_at 155 32
    click_at 700 900
    shot "$WM-3-click"
    above_main "tools window" "$(tools_window)" "after clicks on the main window"

    # F2 on the main window hides the tools window and shows it again in front.
    # The key also reaches the command line, whose F2 command needs an open
    # adventure: with none, the program reports the missing vocabulary.
    click_at 700 900
    DISPLAY=$DISPLAY_NUM xdotool key F2
    sleep 1
    if [ -z "$(tools_window)" ]; then pass "F2 hides the tools window"; else fail "F2 did not hide the tools window"; fi
    dismiss_message "first-F2"
    click_at 700 900
    DISPLAY=$DISPLAY_NUM xdotool key F2
    sleep 1
    dismiss_message "second-F2"
    shot "$WM-4-f2"
    above_main "tools window" "$(tools_window)" "after F2"

    kill "$APP" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$APP" "$xvfb" 2>/dev/null || true
    [ -n "$wm" ] && wait "$wm" 2>/dev/null || true
    sleep 1
}

run_case none
run_case openbox
if [ "$failures" -eq 0 ]; then echo "window order: all checks passed"; else echo "window order: $failures check(s) failed"; fi
[ "$failures" -eq 0 ]
