#!/usr/bin/env bash
# Builds T48 Oskev (Release) with its tests and runs the whole suite; builds the plug-in in Debug
# and opens its editor in JUCE's hosting with JUCE's leak detector; builds the engine and its
# DSP, meter and engine tests with clang and the plain C++ kernels only, as a machine without
# the x86 kernels builds them, and runs those; builds the tests of the readers of state,
# preset and settings files under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them; then builds the concurrency tests under ThreadSanitizer and runs them. Exits non-zero
# on any failure.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/packages.sh
source "$root/scripts/packages.sh"
t48_install_packages

jobs="$(t48_jobs)"
passed=0
failed=0

summary()
{
    echo
    echo "summary: $passed passed, $failed failed"
}
trap summary EXIT

# --- The whole suite -------------------------------------------------------------------------
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT48_BUILD_TESTS=ON
cmake --build "$build" --parallel "$jobs"

log="$build/ctest-output.txt"
set +e
# The editor's tests open real windows, menus and dialogs: the whole suite runs on one
# private X server, whose screen is large enough that no window lies under its pointer.
xvfb-run -a -s "-screen 0 3840x2160x24" \
    ctest --test-dir "$build" --parallel "$jobs" --output-on-failure 2>&1 | tee "$log"
status="${PIPESTATUS[0]}"
set -e

counts="$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)"
if [ -n "$counts" ]; then
    total="${counts##* }"
    failed="${counts%% *}"
    passed=$((total - failed))
fi
if [ "$status" -ne 0 ]; then
    echo "The test suite failed."
    exit "$status"
fi

# The private folders CTest gives every test, never the real home, for test programs run here.
run_isolated()
{
    local dir="$1"
    shift
    (cd "$dir" && HOME="$dir/test-home" XDG_CONFIG_HOME="$dir/test-home/.config" \
        XDG_DATA_HOME="$dir/test-home/.local/share" XDG_DOCUMENTS_DIR="$dir/test-home/Documents" \
        T48_SOURCE_DIR="$root" "$@")
}

# Tests that ran in a Google Test program's log (passed ones; skipped ones are not counted).
passed_in()
{
    grep -Eo '^\[  PASSED  \] [0-9]+ tests?' "$1" | tail -1 | grep -Eo '[0-9]+' || echo 0
}

# Shows a finished Google Test program's summary under a title and counts its passed tests; on
# a failure (its exit status non-zero) shows the whole log, counts one failure and returns 1.
report_program()
{
    local title="$1" programLog="$2" programStatus="$3"
    echo
    echo "$title"
    grep -E '^\[  (PASSED|FAILED|SKIPPED) +\]|^\[==========\]' "$programLog" || true
    passed=$((passed + $(passed_in "$programLog")))
    if [ "$programStatus" -ne 0 ]; then
        cat "$programLog"
        failed=$((failed + 1))
        return 1
    fi
}

# --- The editor hosted with JUCE's leak detector ----------------------------------------------
# A Debug build of the plug-in alone, whose JUCE reports leaked and doubly deleted objects and
# failed assertions on stderr; the hosting test opens, resizes and closes its editor in the VST3
# and the LV2 and fails on any report.
debug="$root/build-debug"
cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DT48_BUILD_TESTS=OFF -DT48_BUILD_HOST=OFF \
    -DT48_BUILD_BENCH=OFF -DT48_FONT_CACHE="$build/font-cache"
cmake --build "$debug" --parallel "$jobs" --target T48Oskev_VST3 T48Oskev_LV2

debugArtefacts="$debug/cmake/plugin/T48Oskev_artefacts/Debug"
hostingLog="$debug/hosting-with-leak-detector.txt"
set +e
run_isolated "$build" env T48_LEAK_DETECTOR=1 T48_HOSTED_VST3="$debugArtefacts/VST3/T48 Oskev.vst3" \
    T48_HOSTED_LV2="$debugArtefacts/LV2/T48 Oskev.lv2" \
    "$root/tests/support/run-with-xvfb.sh" "$build/tests/t48_pluginhosting_tests" >"$hostingLog" 2>&1
status=$?
set -e
if ! report_program "Debug plug-in hosted with the leak detector:" "$hostingLog" "$status"; then
    echo "The Debug plug-in's editor failed in JUCE's hosting."
    exit "$status"
fi

# --- The engine with clang and the plain kernels ---------------------------------------------
portable="$root/build-clang"
CC=clang CXX=clang++ cmake -S "$root" -B "$portable" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DT48_PLAIN_KERNELS=ON -DT48_BUILD_PLUGIN=OFF -DT48_BUILD_HOST=OFF -DT48_BUILD_BENCH=OFF \
    -DT48_FONT_CACHE="$build/font-cache"
cmake --build "$portable" --parallel "$jobs" --target t48_dsp_tests t48_meter_tests t48_engine_tests

# The three programs side by side; each log is shown once its program has finished.
pids=()
for program in t48_dsp_tests t48_meter_tests t48_engine_tests; do
    run_isolated "$portable" "$portable/tests/$program" >"$portable/$program.txt" 2>&1 &
    pids+=("$!")
done

portableFailed=0
index=0
for program in t48_dsp_tests t48_meter_tests t48_engine_tests; do
    set +e
    wait "${pids[$index]}"
    status=$?
    set -e
    index=$((index + 1))
    if ! report_program "clang, plain kernels: $program" "$portable/$program.txt" "$status"; then
        portableFailed=1
    fi
done

if [ "$portableFailed" -ne 0 ]; then
    echo "The clang build with the plain kernels failed its tests."
    exit 1
fi

# --- The readers under AddressSanitizer and UndefinedBehaviorSanitizer ------------------------
# State blobs, presets and settings files can come from anywhere: the fuzz tests of their
# readers and the tests that hand them hostile files run where any read out of bounds, use
# after free or undefined operation stops the program. Each program runs only its readers'
# tests (and the editor's wiring tests, whose pointer outlives a deleted editor).
sanitized="$root/build-asan"
cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT48_SANITIZER=address,undefined \
    -DT48_BUILD_PLUGIN=OFF -DT48_BUILD_HOST=OFF -DT48_BUILD_BENCH=OFF -DT48_FONT_CACHE="$build/font-cache"

declare -A readerTests=(
    [t48_shared_tests]='UntrustedXml*'
    [t48_engine_tests]='SavedState*:ABSlotStore*'
    [t48_platform_tests]='SettingsFile*'
    [t48_preset_tests]='PresetFileFuzz*:PresetStore*:PresetOperationsTest*:Favourites*'
    [t48_editor_tests]='UserPreferences*:PluginEditorWiring*'
)
readerPrograms=(t48_shared_tests t48_engine_tests t48_platform_tests t48_preset_tests t48_editor_tests)

available="$(cmake --build "$sanitized" --target help)"
for program in "${readerPrograms[@]}"; do
    if ! grep -q "^$program:" <<<"$available"; then
        echo "The sanitizer build has no $program: the readers' tests cannot run."
        failed=$((failed + 1))
        exit 1
    fi
done

cmake --build "$sanitized" --parallel "$jobs" --target "${readerPrograms[@]}"

for program in "${readerPrograms[@]}"; do
    programLog="$sanitized/$program-asan.txt"
    set +e
    # Whole stacks for every allocation, so a suppressed leak is matched by the function that
    # made it rather than by the library it lies in.
    run_isolated "$sanitized" env ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:fast_unwind_on_malloc=0" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/support/ubsan-suppressions.txt" \
        LSAN_OPTIONS="suppressions=$root/tests/support/lsan-suppressions.txt" \
        "$root/tests/support/run-with-xvfb.sh" "$sanitized/tests/$program" \
        --gtest_filter="${readerTests[$program]}" >"$programLog" 2>&1
    status=$?
    set -e

    # A filter that matches nothing would pass without testing anything.
    if [ "$status" -eq 0 ] && [ "$(passed_in "$programLog")" -eq 0 ]; then
        echo "No test of ${readerTests[$program]} ran in $program."
        status=1
    fi

    if ! report_program "AddressSanitizer and UndefinedBehaviorSanitizer: $program" "$programLog" "$status"; then
        echo "$program failed under the sanitizers."
        exit 1
    fi
done

# --- Concurrency tests under ThreadSanitizer -------------------------------------------------
tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT48_SANITIZER=thread \
    -DT48_BUILD_PLUGIN=OFF -DT48_BUILD_HOST=OFF -DT48_BUILD_BENCH=OFF -DT48_FONT_CACHE="$build/font-cache"

available="$(cmake --build "$tsan" --target help)"
programs=()
for program in t48_meter_tests t48_engine_tests t48_editor_tests; do
    if grep -q "^$program:" <<<"$available"; then
        programs+=("$program")
    fi
done

if [ "${#programs[@]}" -eq 0 ]; then
    echo "No concurrency test programs to run under ThreadSanitizer."
    exit 0
fi

cmake --build "$tsan" --parallel "$jobs" --target "${programs[@]}"

# ThreadSanitizer needs the usual address layout; some kernels randomise too widely for it.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    norandom=(setarch "$(uname -m)" -R)
fi

for program in "${programs[@]}"; do
    echo
    echo "ThreadSanitizer: $program"
    programLog="$tsan/$program-tsan.txt"
    set +e
    run_isolated "$tsan" env TSAN_OPTIONS="halt_on_error=1" \
        "${norandom[@]}" "$tsan/tests/$program" --gtest_filter='*Concurrency*' 2>&1 | tee "$programLog"
    status="${PIPESTATUS[0]}"
    set -e

    ran="$(grep -Eo '^\[==========\] [0-9]+ tests? from' "$programLog" | tail -1 | grep -Eo '[0-9]+' || true)"
    if [ "$status" -ne 0 ]; then
        failed=$((failed + 1))
        echo "$program failed under ThreadSanitizer."
        exit "$status"
    fi
    passed=$((passed + ${ran:-0}))
done
