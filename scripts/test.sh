#!/usr/bin/env bash
# Installs what is missing, builds both MinGW presets and the native fuzz targets, checks that both
# presets' Tavimo.exe and nUsbDevice.dll import nothing newer than Windows 7 SP1, runs each fuzz target
# for a bounded time, runs every test under Wine in a private test environment, and runs the benchmarks
# once in their quick mode. Fails when an import is too new, a fuzzer finds anything, a test fails, or
# the benchmark kit cannot run.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
timings=()
phase() { # phase NAME COMMAND...
    local name=$1 t rc=0
    shift
    echo "=== $name" >&2
    t=$(now)
    "$@" || rc=$?
    timings+=("$(printf '%-20s %7s s' "$name" "$(since "$t")")")
    echo "=== $name: $(since "$t") s (exit $rc)" >&2
    return "$rc"
}
# shellcheck disable=SC2317 # runs from the EXIT trap
summary() {
    local line
    echo "=== time per phase" >&2
    for line in "${timings[@]}"; do echo "    $line" >&2; done
}
trap summary EXIT

phase bootstrap scripts/bootstrap.sh
phase format scripts/check-format.sh
phase "configure mingw-x64" cmake --preset mingw-x64 --log-level=WARNING
phase "build mingw-x64" cmake --build --preset mingw-x64
phase "configure mingw-x86" cmake --preset mingw-x86 --log-level=WARNING
phase "build mingw-x86" cmake --build --preset mingw-x86

status=0
# Wine starts an exe whatever it imports; only the import tables tell whether Windows 7 SP1 would.
images="build/mingw-x64/bin/Tavimo.exe;build/mingw-x64/bin/nUsbDevice.dll"
images+=";build/mingw-x86/bin/Tavimo.exe;build/mingw-x86/bin/nUsbDevice.dll"
phase imports cmake -DIMAGES="$images" -DEXPORTS=cmake/Windows7SP1Exports.txt -P cmake/CheckImports.cmake ||
    status=$?

phase "build fuzz" scripts/fuzz.sh --build-only

# The fuzzers first, so that CTest's summary closes the output; a finding still fails the run.
phase fuzz scripts/fuzz.sh || status=$?
# A suite that fails is run once more, and the run fails only when it fails again: a Wine process that
# did not start (seen once: no output at all, 10 ms) is not a finding. The first failure stays in the
# output for anyone to read.
phase "test mingw-x64" scripts/wine-env.sh build/mingw-x64 \
    ctest --preset mingw-x64 -j2 --output-on-failure --repeat until-pass:2 || status=$?
# Proves the measuring kit works; it never judges a time, it fails only when the kit itself does.
phase "bench (quick)" bench/run.sh --quick || status=$?
exit "$status"
