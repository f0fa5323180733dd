#!/usr/bin/env bash
# The test runner's names: a parameterised case is named by its case name, never with its
# parameter's bytes ("# GetParam() = 56-byte object <00-00 ...>"), which would make every line
# of a test run as wide as the widest dump. Reads the names of the build given.
set -uo pipefail
build="$1"
if ! names="$(ctest --test-dir "$build" -N 2>&1)"; then
    echo "FAIL: ctest -N: $names"
    exit 1
fi
bad="$(grep -E '^ *Test +#[0-9]+:' <<< "$names" | grep -F 'GetParam()')"
if [[ -n "$bad" ]]; then
    echo "FAIL: test names carrying their parameter (gtest_discover_tests needs NO_PRETTY_VALUES):"
    cut -c1-160 <<< "$bad"
    exit 1
fi
echo "test names: $(grep -cE '^ *Test +#[0-9]+:' <<< "$names") checked, none carries its parameter"
