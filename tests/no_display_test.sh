#!/bin/bash
# Where no window can be opened, the program says why in one line and ends with status 1:
# no X or Wayland display set, a display named that cannot be reached, or no platform
# plugin installed for the window system. A missing plugin is staged with a copy of the
# program whose qt.conf points Qt at a plugin folder of our own.
# Usage: no_display_test.sh PROGRAM QT_PLATFORM_PLUGIN_DIR
set -u
program=$(readlink -f "$1") platforms=$(readlink -f "$2")
xcb_plugin=$platforms/libqxcb.so
[ -e "$xcb_plugin" ] || { echo "FAIL: no X platform plugin $xcb_plugin"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A copy of the program that finds only the platform plugins given.
staged() {
    local dir=$work/$1
    shift
    mkdir -p "$dir/bin" "$dir/plugins/platforms"
    cp "$program" "$dir/bin/morvelin"
    printf '[Paths]\nPlugins=%s\n' "$dir/plugins" >"$dir/bin/qt.conf"
    for plugin in "$@"; do ln -s "$plugin" "$dir/plugins/platforms/"; done
    echo "$dir/bin/morvelin"
}
xcb_only=$(staged xcb-only "$xcb_plugin")
no_plugin=$(staged none)

dead=900
while [ -e "/tmp/.X$dead-lock" ] || [ -e "/tmp/.X11-unix/X$dead" ]; do dead=$((dead + 1)); done
# No compositor listens in our own runtime folder.
absent=morvelin-absent

# Without the Wayland plugin (qt6-wayland), the session's Wayland display is never tried.
no_wayland_plugin_unset="no Qt platform plugin for Wayland is installed (qt6-wayland); no X or Wayland display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
if [ -e "$platforms/libqwayland-generic.so" ]; then
    wayland_session="the Wayland display \"$absent\" cannot be reached"
    # With no display named, Qt tries Wayland's default socket (none in our runtime folder), then X.
    wayland_unset="no Wayland display is set (WAYLAND_DISPLAY is empty); no X display is set (DISPLAY is empty)"
else
    wayland_session="no Qt platform plugin for Wayland is installed (qt6-wayland)"
    wayland_unset=$no_wayland_plugin_unset
fi

# program | environment | the cause the line must name
cases=(
    "$program||no X or Wayland display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
    "$program|DISPLAY=:$dead|the X display \":$dead\" cannot be reached"
    "$program|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=$absent|$wayland_session; no X display is set (DISPLAY is empty)"
    "$program|XDG_SESSION_TYPE=wayland|$wayland_unset"
    "$xcb_only|XDG_SESSION_TYPE=wayland|$no_wayland_plugin_unset"
    "$xcb_only|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=$absent|no Qt platform plugin for Wayland is installed (qt6-wayland); no X display is set (DISPLAY is empty)"
    "$xcb_only|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=$absent DISPLAY=:$dead|no Qt platform plugin for Wayland is installed (qt6-wayland); the X display \":$dead\" cannot be reached"
    "$no_plugin|DISPLAY=:$dead|no Qt platform plugin for X is installed (qt6-qpa-plugins)"
)
if [ -e "$platforms/libqwayland-generic.so" ]; then
    cases+=("$program|QT_QPA_PLATFORM=wayland|no Wayland display is set (WAYLAND_DISPLAY is empty)")
fi

for row in "${cases[@]}"; do
    IFS='|' read -r binary environment cause <<<"$row"
    # shellcheck disable=SC2086 # the environment is a list of NAME=VALUE words
    out=$(env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$work/runtime/bus" $environment \
        timeout 10 "$binary" 2>&1)
    status=$?
    want="morvelin: cannot open a window: $cause"
    [ "$status" -eq 1 ] && [ "$out" = "$want" ] ||
        fail "with '$environment'${binary#"$program"}: status $status, output:"$'\n'"$out"$'\n'"wanted:"$'\n'"$want"
done

if [ "$failures" -eq 0 ]; then echo "no display: all ${#cases[@]} cases name their cause"; fi
exit $((failures > 0))
