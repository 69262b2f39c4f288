#!/usr/bin/env bash
# The build holds the layout: an include against the folders' order, of the engine's private
# headers or of a library only the engine uses does not compile in a game target, and what the
# target may include does (so a refusal is the layout's, not a broken probe).
# Usage: refused_includes_test.sh CXX FLAGS_DIR (FLAGS_DIR/<target>.flags: one flag a line)
set -uo pipefail
cxx=$1
flags_dir=$2
fail=0

# target | include | found or refused
cases=(
    'table|"table/layout.h"|found'
    'table|"shell/ui_controller.h"|refused'
    'table|"platform/render/texture.h"|found'
    'monetization|"scenes/sounds.h"|refused'
    'rewards|"monetization/purchaser.h"|found'
    'shell|"rewards/lucky_spin.h"|found'
    'shell|"scenes/sounds.h"|refused'
    'scenes|"shell/ui_controller.h"|found'
    'scenes|"app/session.h"|refused'
    'scenes|"platform/render/gl/window.h"|refused'
    'scenes|"platform/audio/openal/openal_audio.h"|refused'
    'scenes|"platform/physics/physics_internal.h"|refused'
    'scenes|<sqlite3.h>|refused'
    'scenes|<AL/al.h>|refused'
    'scenes|<epoxy/gl.h>|refused'
    'scenes|<SDL2/SDL.h>|refused'
    'app|"scenes/game_scene.h"|found'
    'app|"platform/render/gl/window.h"|refused'
    'app_window|"platform/render/gl/window.h"|found'
    'app_window|"platform/audio/openal/openal_audio.h"|found'
)
for c in "${cases[@]}"; do
    IFS='|' read -r target include want <<<"$c"
    mapfile -t flags <"$flags_dir/$target.flags"
    if err=$(printf '#include %s\n' "$include" | "$cxx" -std=c++20 -E -o /dev/null -x c++ - "${flags[@]}" 2>&1); then
        got=found
    elif grep -qE 'No such file|#error' <<<"$err"; then
        got=refused
    else
        got="broken: $err"
    fi
    if [[ "$got" != "$want" ]]; then
        echo "$target: #include $include is $got, wanted $want" >&2
        fail=1
    fi
done
exit $fail
