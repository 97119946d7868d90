#!/bin/bash
# Prepares what the Win64 tests run in: an Xvfb display, a fresh Wine prefix (crash dialog off,
# Wine's fonts copied in) and a warm wineserver.
#   tools/wine-env.sh start PREFIX   make the prefix anew and start the services
#   tools/wine-env.sh display PREFIX the display alone, for a run in a prefix made before
#   tools/wine-env.sh stop PREFIX    stop wineserver and the display this script started
set -euo pipefail

cmd=${1:?start or stop}
prefix=${2:?prefix folder}
display=${VELT_DISPLAY:-:77}
export WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY=$display LC_ALL=ru_RU.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="

start_display() {
    local n=${display#:}
    if [ -e "/tmp/.X11-unix/X$n" ] && xdpyinfo -display "$display" >/dev/null 2>&1; then
        return
    fi
    rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! >"$prefix.xvfb.pid"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$n" ] && return
        sleep 0.1
    done
    echo "Xvfb did not start on $display" >&2
    exit 1
}

case $cmd in
start)
    if [ -d "$prefix" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        rm -rf "$prefix"
    fi
    mkdir -p "$(dirname "$prefix")"
    start_display
    wineboot -i >/dev/null 2>&1
    wineserver -w
    # A crash then fails at once with a backtrace instead of waiting on a dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    # No window manager runs on the display: Wine then waits up to two seconds for a managed
    # window's state change each time one is hidden. Unmanaged windows skip that wait.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
    wineserver -w
    # Keep the server alive between test processes: a warm start costs ~0.07 s, a cold one ~1 s.
    wineserver -p
    # Start Wine's services now, detached from any pipe: started by the first test they would
    # inherit ctest's output pipe and keep it open, so ctest would wait for them forever.
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
display)
    start_display
    ;;
stop)
    wineserver -k 2>/dev/null || true
    if [ -f "$prefix.xvfb.pid" ]; then
        kill "$(cat "$prefix.xvfb.pid")" 2>/dev/null || true
        rm -f "$prefix.xvfb.pid"
    fi
    ;;
*)
    echo "usage: $0 start|display|stop PREFIX" >&2
    exit 2
    ;;
esac
