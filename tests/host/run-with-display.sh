#!/usr/bin/env bash
# Runs a command on a private virtual X display, so hosted plug-in editors open real windows.
# A bare X server has no window manager, and toolkits that only look up window-manager atoms that
# already exist then send requests with atom 0; interning those atoms first stands in for the manager.
set -u
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xprop >/dev/null 2>&1; then
  exec "$@" # no virtual display available: the command runs headless and skips its window checks
fi

display=""
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
export DISPLAY="$display"
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done

atoms="WM_PROTOCOLS,WM_TAKE_FOCUS,WM_DELETE_WINDOW,WM_CHANGE_STATE,WM_STATE,_NET_WM_PING,_NET_WM_USER_TIME,\
_NET_ACTIVE_WINDOW,_NET_WM_PID,_NET_WM_WINDOW_TYPE,_NET_WM_WINDOW_TYPE_NORMAL,_NET_WM_WINDOW_TYPE_COMBO,\
_NET_WM_STATE,_NET_WM_STATE_HIDDEN,_NET_WM_STATE_FULLSCREEN,_NET_WM_STATE_MAXIMIZED_HORZ,\
_NET_WM_STATE_MAXIMIZED_VERT,_NET_FRAME_EXTENTS,_NET_WORKAREA,_NET_WM_ICON,_NET_WM_ALLOWED_ACTIONS,\
_MOTIF_WM_HINTS,_WIN_HINTS,KWM_WIN_DECORATION,_KDE_NET_WM_WINDOW_TYPE_OVERRIDE,_XEMBED,_XEMBED_INFO"
xprop -root -f _TINPLATE_TEST_ATOMS 32a -set _TINPLATE_TEST_ATOMS "$atoms"
xprop -root -f WM_STATE 32c -set WM_STATE 1

"$@"
