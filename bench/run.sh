#!/bin/sh
# Installs what is missing, builds what the benchmarks need with the default preset,
# measures every figure against its floor in the same run, the two alternating, and
# prints one table and one name=value line a figure. Usage: bench/run.sh
# Where the Windows build's packages are installed, the Windows program is built with the
# windows preset and measured too, under Wine, against Windows floors built with it. Where emscripten and
# chromium are installed, the site is built with the web preset and measured in headless
# chromium (bench/web/web_bench.py). `bench/run.sh web` measures the site alone,
# `bench/run.sh win-startup` the Windows start-up alone.
set -eu
only=${1:-}
case "$only" in "" | web | win-startup) ;; *) echo "usage: $0 [web|win-startup]" >&2; exit 2 ;; esac

startup_rounds=401  # start-ups of each program, after 2 not counted
win_startup_rounds=201 # the same under Wine, where a start-up takes ten times as long and
                       # varies from one to the next by up to five times: 31 gave ratios
                       # up to 0.14 apart from one run to the next
press_rounds=7      # start-ups of each program, after 1 not counted, for the presses
press_cycles=3      # timed rounds of the 32 cards in each start-up
inprocess_rounds=15 # Google Benchmark runs of each, 0.1 s or more each
memory_rounds=11    # processes of each
web_startup_rounds=61 # page loads of each, after 2 not counted
web_press_rounds=5  # page loads of each, 2 x 32 timed presses in each
web_slow_rounds=5   # first loads on the slow network

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/deps.sh test
work=$(mktemp -d)
# The Windows start-up alone needs only its timer of the Linux build.
if [ "$only" != web ]; then
    target=benchmarks
    [ "$only" = win-startup ] && target=bench_startup
    { cmake --preset default && cmake --build --preset default --target "$target"; } >"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; rm -rf "$work"; exit 1; }
fi
bin=$root/build/default
win=$root/build/windows
windows=0
web=0
if [ "$only" != win-startup ] && command -v emcc >/dev/null 2>&1 && [ -x /usr/lib/chromium/chromium ] &&
    grep -q '"name": "web"' "$root/CMakePresets.json"; then
    web=1
    { cmake --preset web && cmake --build --preset web; } >>"$work/build.log" 2>&1 ||
        { cat "$work/build.log" >&2; rm -rf "$work"; exit 1; }
elif [ "$only" = web ]; then
    echo "run.sh: the site cannot be built here (emscripten, chromium, the web preset)" >&2
    rm -rf "$work"
    exit 1
fi
# The Windows rows, wherever the Windows build's packages are installed (scripts/deps.sh
# test installs them): the Windows program, its floors and the step are built here too,
# so that a fresh clone measures them.
if [ "$only" != web ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 &&
    command -v wine >/dev/null 2>&1; then
    windows=1
    echo "Building the Windows program and its floors ..." >&2
    { cmake --preset windows && cmake --build --preset windows --target windows_benchmarks; } \
        >>"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; rm -rf "$work"; exit 1; }
elif [ "$only" = win-startup ]; then
    echo "run.sh: no Windows cross-compiler or no Wine (scripts/deps.sh test)" >&2
    rm -rf "$work"
    exit 1
fi

xvfb=""
wine_session=""
cleanup() {
    # Wine's server ends every process of the run's own prefix, the desktop's among them.
    [ -n "$wine_session" ] && { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null || true; }
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The desktop rows, unless only the site is measured.
if [ "$only" != web ]; then
    # A desktop session's environment of the programs' own: a runtime folder (Qt complains on
    # every start without one) and a session bus address where no bus answers, so that
    # libdbus starts no dbus-launch whose daemon would outlive the run.
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/runtime/bus"
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE

    # One X server for all the start-ups; it picks a free display and writes its number.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 100 ] && { echo "run.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
        sleep 0.05
    done
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY

    if [ -z "$only" ]; then
        echo "Start-up to first frame, $startup_rounds runs each ..." >&2
        (unset QT_QPA_PLATFORM; "$bin/bench/bench_startup" "$startup_rounds" 2 \
            program="$bin/src/morvelin" floor="$bin/bench/bare_window") >"$work/startup"
        sed 's/^/startup /' "$work/startup" >"$work/samples"

        echo "Press to screen, $press_rounds start-ups of $press_cycles x 32 presses each ..." >&2
        (unset QT_QPA_PLATFORM; "$bin/bench/bench_press" "$press_rounds" 1 "$press_cycles" \
            program:33="$bin/src/morvelin" floor:32="$bin/bench/card_floor" \
            limit:32="$bin/bench/xlib_floor") >"$work/press"
        sed 's/^/press /' "$work/press" >>"$work/samples"
    fi

    if [ "$windows" = 1 ]; then
        # A Wine session of the run's own, as tests/windows/wine_session.sh has it: a copy of
        # the build's prefix, Wine's server and its desktop process started once on this X
        # server and kept alive, so that each round times the program, not Wine's cold start.
        # No window manager, as for the Linux rows.
        "$root/cmake/wine-run.sh" "$win/wine" --prefix
        export WINEDEBUG=-all
        export WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d;mscoree,mshtml="
        export WINEPREFIX="$work/wine"
        cp -a "$win/wine/prefix" "$WINEPREFIX"
        wine_session=1
        setsid wineserver -p </dev/null >/dev/null 2>&1
        keeper=$win/tests/windows/keep_session.exe
        if [ -f "$keeper" ]; then
            setsid wine "$keeper" 3600 </dev/null >/dev/null 2>&1 &
            wine "$keeper" 0 </dev/null >/dev/null 2>&1
        else
            echo "run.sh: no $keeper (tests off): Wine's desktop process may start in a round" >&2
        fi
        # What the timers start: wine execs the program in the process forked, which owns its
        # windows. Its output goes to standard error, not among the samples.
        for exe in program:src/morvelin.exe bare:bench/win32/bare_window.exe floor:bench/win32/card_floor.exe; do
            printf '#!/bin/sh\nexec wine "%s" >&2\n' "$win/${exe#*:}" >"$work/wine-${exe%%:*}"
            chmod +x "$work/wine-${exe%%:*}"
        done

        # Wine first puts the window's background over the whole of it, then its controls: the
        # frame ends at the last drawing that 100 ms without drawing follow.
        echo "Windows start-up to first frame, under Wine, $win_startup_rounds runs each ..." >&2
        "$bin/bench/bench_startup" --settle=100 "$win_startup_rounds" 2 program="$work/wine-program" \
            floor="$work/wine-bare" >"$work/win_startup"
        sed 's/^/win_startup /' "$work/win_startup" >>"$work/samples"

        if [ -z "$only" ]; then
            echo "Windows press to screen, under Wine, $press_rounds start-ups of $press_cycles x 32 presses each ..." >&2
            "$bin/bench/bench_press" "$press_rounds" 1 "$press_cycles" program:33="$work/wine-program" \
                floor:32="$work/wine-floor" >"$work/win_press"
            sed 's/^/win_press /' "$work/win_press" >>"$work/samples"

            echo "Windows step, under Wine, $inprocess_rounds rounds each ..." >&2
            wine "$win/bench/win32/bench_step.exe" "$inprocess_rounds" >"$work/win_step" 2>"$work/win_step.log" ||
                { cat "$work/win_step.log" >&2; exit 1; }
            tr -d '\r' <"$work/win_step" | sed 's/^/win_step /' >>"$work/samples"
        fi
    else
        echo "Windows rows skipped: no Windows cross-compiler or no Wine (scripts/deps.sh test)" >&2
    fi

    if [ -z "$only" ]; then
        offscreen() { env QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0 "$@"; }

        echo "Step and first display, $inprocess_rounds rounds each ..." >&2
        offscreen "$bin/bench/bench_inprocess" "$inprocess_rounds" --benchmark_out="$work/inprocess.csv" \
            --benchmark_out_format=csv >"$work/inprocess.log" 2>&1 ||
            { cat "$work/inprocess.log" >&2; exit 1; }
        # After a header row "name,...", rows are "figure/kind/round:N/...",...; the time of
        # one item is 1 / items_per_second, here in microseconds.
        awk -F, '
            $1 == "name" { for (i = 1; i <= NF; i++) column[$i] = i; next }
            column["name"] && $1 ~ /^"/ {
                gsub(/"/, "", $1)
                split($1, field, "/")
                if ($column["error_occurred"] == "true") { print "run.sh: " $1 " failed: " $column["error_message"] > "/dev/stderr"; exit 1 }
                printf "%s %s %.6f\n", field[1], field[2], 1e6 / $column["items_per_second"]
            }' "$work/inprocess.csv" >>"$work/samples"

        echo "Peak memory, $memory_rounds runs each ..." >&2
        i=0
        while [ "$i" -lt "$memory_rounds" ]; do
            kib=$(offscreen "$bin/bench/bench_memory")
            echo "memory program $kib" >>"$work/samples"
            kib=$(offscreen "$bin/bench/bench_memory_card_floor")
            echo "memory floor $kib" >>"$work/samples"
            i=$((i + 1))
        done
    fi
fi

if [ "$web" = 1 ]; then
    # Headless chromium, on the site the web preset built and its floor pages.
    echo "Web rows: start-up, press to screen, the slow network ..." >&2
    /usr/bin/python3 "$root/bench/web/web_bench.py" --site "$root/build/web/site" --source "$root" \
        --djpeg "$(command -v djpeg)" --startup "$web_startup_rounds" --press "$web_press_rounds" \
        --slow "$web_slow_rounds" >>"$work/samples"
elif [ -z "$only" ]; then
    echo "Web rows skipped: no emscripten, chromium or web preset" >&2
fi

# Each row: the median, min and max of the program's runs and of a floor's, and the
# ratio of the two medians against its goal; for start-up, where each round starts the
# program and then its floor, the median of the rounds' own ratios: a start-up varies by
# a fifth from one to the next and the machine's speed drifts over the run, and the two
# start-ups of a round meet the same drift. The plain Xlib client is the limit for any X
# client, with no goal.
# The web rows without a floor are held to a goal of their own ("/goal"): the site's size,
# and the first load on the slow network, where no task may last over 50 ms in any load
# (the longest of all is held to it). Beside it, with no goal, the longest task of the
# start-up floor page loaded the same way: what the browser's own work on such a page
# comes to.
awk -v windows="$windows" -v web="$web" -v only="$only" '
    BEGIN {
        rows = only != "" ? "" : "startup/floor step/floor press/floor press/limit first_display/floor memory/floor"
        if (windows) rows = rows (only == "win-startup" ? " win_startup/floor" : " win_startup/floor win_press/floor win_step/floor")
        if (web) rows = rows " web_startup/floor web_press/floor web_size_1x/goal web_size_1.5x/goal web_size_2x/goal web_size_3x/goal" \
                        " web_slow3_window/goal web_slow3_card/goal web_slow3_bytes/goal web_slow1_window/goal web_slow1_card/goal" \
                        " web_slow1_bytes/goal web_slow_longtask/goal web_slow_floor_longtask/goal"
        n = split(rows, order, " ")
        caption["startup/floor"] = "Start-up to first frame"; goal["startup/floor"] = 1.05
        caption["step/floor"] = "Step (suivant + repaint)"; goal["step/floor"] = 1.10
        caption["press/floor"] = "Press to screen (Xvfb)"; goal["press/floor"] = 1.10
        caption["press/limit"] = "Press to screen, Xlib limit"; goal["press/limit"] = "-"
        caption["first_display/floor"] = "First display of a card"; goal["first_display/floor"] = 1.05
        caption["memory/floor"] = "Peak memory, all cards shown"; goal["memory/floor"] = 1.05
        caption["win_startup/floor"] = "Windows start-up (Wine)"; goal["win_startup/floor"] = 1.10
        caption["win_press/floor"] = "Windows press to screen (Wine)"; goal["win_press/floor"] = 1.10
        caption["win_step/floor"] = "Windows step (Wine)"; goal["win_step/floor"] = 1.10
        unit["startup"] = "ms"; unit["step"] = "us"; unit["press"] = "ms"; unit["first_display"] = "us"; unit["memory"] = "MiB"
        unit["win_startup"] = "ms"; unit["win_press"] = "ms"; unit["win_step"] = "us"
        caption["web_startup/floor"] = "Web start-up to first frame"; goal["web_startup/floor"] = 1.10
        caption["web_press/floor"] = "Web press to screen"; goal["web_press/floor"] = 1.10
        caption["web_size_1x/goal"] = "Web site, 1x set, gzipped"; goal["web_size_1x/goal"] = 1.0
        caption["web_size_1.5x/goal"] = "Web site, 1.5x set, gzipped"; goal["web_size_1.5x/goal"] = "-"
        caption["web_size_2x/goal"] = "Web site, 2x set, gzipped"; goal["web_size_2x/goal"] = "-"
        caption["web_size_3x/goal"] = "Web site, 3x set, gzipped"; goal["web_size_3x/goal"] = "-"
        caption["web_slow3_window/goal"] = "Slow, phone x3: window shown"; goal["web_slow3_window/goal"] = 500
        caption["web_slow3_card/goal"] = "Slow, phone x3: first card"; goal["web_slow3_card/goal"] = 2000
        caption["web_slow3_bytes/goal"] = "Slow, phone x3: KB to 1st card"; goal["web_slow3_bytes/goal"] = 300
        caption["web_slow1_window/goal"] = "Slow, ratio 1: window shown"; goal["web_slow1_window/goal"] = 500
        caption["web_slow1_card/goal"] = "Slow, ratio 1: first card"; goal["web_slow1_card/goal"] = 1500
        caption["web_slow1_bytes/goal"] = "Slow, ratio 1: KB to 1st card"; goal["web_slow1_bytes/goal"] = 300
        caption["web_slow_longtask/goal"] = "Slow network: longest task"; goal["web_slow_longtask/goal"] = 50
        caption["web_slow_floor_longtask/goal"] = "Slow, floor page: longest task"; goal["web_slow_floor_longtask/goal"] = "-"
        worst["web_slow_longtask/goal"] = 1; worst["web_slow3_bytes/goal"] = 1; worst["web_slow1_bytes/goal"] = 1
        worst["web_slow_floor_longtask/goal"] = 1
        unit["web_startup"] = "ms"; unit["web_press"] = "ms"
        unit["web_size_1x"] = "MB"; unit["web_size_1.5x"] = "MB"; unit["web_size_2x"] = "MB"; unit["web_size_3x"] = "MB"
        unit["web_slow3_window"] = "ms"; unit["web_slow3_card"] = "ms"; unit["web_slow3_bytes"] = "KB"
        unit["web_slow1_window"] = "ms"; unit["web_slow1_card"] = "ms"; unit["web_slow1_bytes"] = "KB"
        unit["web_slow_longtask"] = "ms"; unit["web_slow_floor_longtask"] = "ms"
        paired["web_startup/floor"] = 1
        scale["memory"] = 1 / 1024
        paired["startup/floor"] = 1; paired["win_startup/floor"] = 1
    }
    { value = $3 * ($1 in scale ? scale[$1] : 1); key = $1 SUBSEP $2; samples[key, ++count[key]] = value }
    function sort(key, m,   i, j, t) {
        for (i = 1; i <= m; i++) sorted[i] = samples[key, i]
        for (i = 2; i <= m; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
            t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
        }
    }
    function stats(figure, kind,   key, m) {
        key = figure SUBSEP kind; m = count[key]
        if (!m) return 0
        sort(key, m)
        median[kind] = m % 2 ? sorted[(m + 1) / 2] : (sorted[m / 2] + sorted[m / 2 + 1]) / 2
        low[kind] = sorted[1]; high[kind] = sorted[m]; runs[kind] = m
        return 1
    }
    END {
        printf "\n%-30s %10s %21s %10s %6s %5s  %s\n", "figure", "median", "min-max", "floor", "ratio", "goal", "met"
        for (r = 1; r <= n; r++) {
            split(order[r], part, "/"); fig = part[1]; kind = part[2]
            if (kind == "goal") {
                if (!stats(fig, "program")) { print "run.sh: no samples for " order[r] > "/dev/stderr"; bad = 1; continue }
                u = unit[fig]; g = goal[order[r]]
                value = order[r] in worst ? high["program"] : median["program"]
                met = g == "-" ? "-" : value <= g ? "yes" : "no"
                printf "%-30s %7.3f %-3s %9.3f-%-9.3f %7s %-3s %6s %5s  %s\n", caption[order[r]], median["program"], u,
                       low["program"], high["program"], "-", "", "-", g, met
                line = line sprintf("%s_%s=%.3f\n%s_min_%s=%.3f\n%s_max_%s=%.3f\n%s_runs=%d\n%s_goal=%s\n%s_met=%s\n",
                                    fig, tolower(u), median["program"], fig, tolower(u), low["program"], fig, tolower(u),
                                    high["program"], fig, runs["program"], fig, g, fig, met)
                continue
            }
            if (!stats(fig, "program") || !stats(fig, kind)) { print "run.sh: no samples for " order[r] > "/dev/stderr"; bad = 1; continue }
            ratio = median["program"] / median[kind]
            if (order[r] in paired) {
                if (count[fig SUBSEP "program"] != count[fig SUBSEP kind]) { print "run.sh: unpaired rounds for " order[r] > "/dev/stderr"; bad = 1; continue }
                for (i = 1; i <= count[fig SUBSEP kind]; i++)
                    samples[fig SUBSEP "rounds", i] = samples[fig SUBSEP "program", i] / samples[fig SUBSEP kind, i]
                count[fig SUBSEP "rounds"] = count[fig SUBSEP kind]
                stats(fig, "rounds")
                ratio = median["rounds"]
            }
            met = goal[order[r]] == "-" ? "-" : ratio <= goal[order[r]] ? "yes" : "no"
            u = unit[fig]
            printf "%-30s %7.3f %-3s %9.3f-%-9.3f %7.3f %-3s %6.3f %5s  %s\n", caption[order[r]], median["program"], u,
                   low["program"], high["program"], median[kind], u, ratio, goal[order[r]], met
            # name=value lines: the program once a figure, then each floor under its own name.
            if (!(fig in done)) {
                done[fig] = 1
                line = line sprintf("%s_%s=%.3f\n%s_min_%s=%.3f\n%s_max_%s=%.3f\n%s_runs=%d\n", fig, tolower(u), median["program"],
                                    fig, tolower(u), low["program"], fig, tolower(u), high["program"], fig, runs["program"])
            }
            line = line sprintf("%s_%s_%s=%.3f\n%s_%s_min_%s=%.3f\n%s_%s_max_%s=%.3f\n", fig, kind, tolower(u), median[kind],
                                fig, kind, tolower(u), low[kind], fig, kind, tolower(u), high[kind])
            line = line sprintf("%s_%s_ratio=%.3f\n%s_%s_goal=%s\n%s_%s_met=%s\n", fig, kind, ratio, fig, kind, goal[order[r]],
                                fig, kind, met)
        }
        if (!windows && only == "") print "Windows rows skipped: no Windows cross-compiler or no Wine (scripts/deps.sh test)"
        if (!web && only == "") print "Web rows skipped: the site cannot be built here"
        printf "\n%s", line
        exit bad
    }' "$work/samples"
