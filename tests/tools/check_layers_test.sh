#!/usr/bin/env bash
# scripts/check_layers on small trees: each case writes one include into a copy of the real
# layering table and expects the check to pass, or to fail naming the file and line.
set -uo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$repo/scripts/check_layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# case <name> <file> <include line> <expect: ok | the "file:line" the report must name>
case_() {
    local name="$1" file="$2" line="$3" expect="$4"
    local tree="$work/$name"
    mkdir -p "$tree/src/platform/core" "$tree/src/economy" "$tree/src/platform/window" "$tree/src/app" "$tree/tests/support"
    cp "$repo/src/layers.txt" "$tree/src/layers.txt"
    printf '#pragma once\n' > "$tree/src/economy/price.h"
    printf '#pragma once\n' > "$tree/src/platform/window/window.h"
    printf '#pragma once\n' > "$tree/src/app/session.h"
    printf '#pragma once\n' > "$tree/src/platform/core/engine.h"
    mkdir -p "$(dirname "$tree/$file")"
    printf '// a file\n%s\n' "$line" >> "$tree/$file"
    local out rc
    out="$("$check" "$tree" 2>&1)"
    rc=$?
    if [[ "$expect" == ok ]]; then
        if [[ $rc -ne 0 ]]; then
            echo "FAIL $name: expected a pass, got rc=$rc: $out"
            ((++failures))
        fi
    elif [[ $rc -ne 1 || "$out" != *"$expect:"* ]]; then
        echo "FAIL $name: expected a failure naming $expect, got rc=$rc: $out"
        ((++failures))
    fi
}

case_ upward_from_core      src/platform/core/scene.cpp   '#include "economy/price.h"'          src/platform/core/scene.cpp:2
case_ downward_is_fine      src/economy/price.cpp         '#include "platform/core/engine.h"'   ok
case_ own_folder_is_fine    src/economy/wallet.cpp        '#include "economy/price.h"'          ok
case_ window_is_private     src/economy/shop.cpp          '#include "platform/window/window.h"' src/economy/shop.cpp:2
case_ app_sees_window       src/app/main.cpp              '#include "platform/window/window.h"' ok
case_ sdl_outside_window    src/economy/shop.cpp          '#include <SDL2/SDL.h>'                src/economy/shop.cpp:2
case_ imgui_outside_window  src/platform/core/draw.cpp    '#include <imgui.h>'                   src/platform/core/draw.cpp:2
case_ sdl_inside_window     src/platform/window/sdl.cpp   '#include <SDL2/SDL.h>'                ok
case_ climbing_out          src/platform/core/scene.cpp   '#include "../../economy/price.h"'    src/platform/core/scene.cpp:2
case_ relative_include      src/platform/core/scene.cpp   '#include "engine.h"'                  src/platform/core/scene.cpp:2
case_ harness_sees_game     tests/support/world.cpp       '#include "economy/price.h"'          ok
case_ harness_not_program   tests/support/world.cpp       '#include "app/session.h"'            tests/support/world.cpp:2
case_ game_uses_free_calls  src/economy/shop.cpp          'void F() { engine::Engine::Current().LoadScene(1); }' src/economy/shop.cpp:2
case_ engine_may_use_it     src/platform/core/scene.cpp   'void F() { Engine::Current().LoadScene(1); }'         ok
case_ folder_not_in_table   src/gadgets/gadget.cpp        '#include "economy/price.h"'          src/gadgets/gadget.cpp:1

if [[ $failures -ne 0 ]]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
