#!/bin/bash
# Fuzzes the picture decoder for SECONDS: builds the clang "fuzz" preset, replays every
# kept finding in fuzz/regressions/, then mutates a fresh corpus seeded with the 32 card
# pictures and a few re-encodings of one. Fails on any crash, sanitizer report, leak,
# hang (10 s) or RSS over 2 GB.
# Usage: fuzz/run.sh SECONDS
set -euo pipefail
seconds=${1:-}
case "$seconds" in
'' | *[!0-9]*) echo "usage: $0 SECONDS" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz
fuzzer=$out/fuzz/fuzz_jpeg
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
limits=(-timeout=10 -rss_limit_mb=2048 -detect_leaks=1)

regressions=()
for f in fuzz/regressions/*; do
    case "${f##*/}" in README* | \*) ;; *) regressions+=("$f") ;; esac
done
if [ ${#regressions[@]} -gt 0 ]; then
    echo "Replaying ${#regressions[@]} kept input(s) from fuzz/regressions/"
    if ! "$fuzzer" "${limits[@]}" "${regressions[@]}" >"$out/regressions.log" 2>&1; then
        tail -40 "$out/regressions.log"
        echo "fuzz: a kept input fails again (log: $out/regressions.log)" >&2
        exit 1
    fi
fi

corpus=$out/corpus artifacts=$out/artifacts
rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
cp cards/*.jpg "$corpus"/
# The cards are all baseline colour JPEGs; a few re-encodings of one reach the decoder's
# other paths (progressive, arithmetic, grey, other sampling, restart markers).
if command -v djpeg >/dev/null && command -v cjpeg >/dev/null; then
    djpeg cards/01-dix-de-pique.jpg >"$out/card.ppm"
    for options in "-progressive" "-arithmetic" "-grayscale" "-sample 1x1" "-sample 2x1" \
        "-restart 1" "-optimize" "-progressive -arithmetic" "-grayscale -progressive"; do
        # shellcheck disable=SC2086
        cjpeg $options "$out/card.ppm" >"$corpus/variant${options// /}.jpg"
    done
fi
[ ${#regressions[@]} -eq 0 ] || cp "${regressions[@]}" "$corpus"/

echo "Fuzzing fuzz_jpeg for $seconds s (log: $out/fuzz.log)"
status=0
"$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -dict=fuzz/jpeg.dict -artifact_prefix="$artifacts/" "$corpus" >"$out/fuzz.log" 2>&1 ||
    status=$?

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/fuzz.log")
echo "fuzz: ${executions:-?} executions, corpus $(find "$corpus" -type f | wc -l) files," \
    "$(du -sk "$corpus" | cut -f1) kB"
found=$(find "$artifacts" -type f)
if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    tail -60 "$out/fuzz.log"
    echo "fuzz: fuzz_jpeg failed (status $status); inputs: ${found:-none}" >&2
    echo "fuzz: fix it, then keep the input in fuzz/regressions/" >&2
    exit 1
fi
