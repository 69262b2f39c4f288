#!/usr/bin/env bash
# Runs a window program with ROULETTE_WINDOW_PRELOAD preloaded when it is set (the sanitized
# suite keeps the software GL driver loaded to the end, so what it holds is not reported as a
# leak in a library no longer there to name).
exec env ${ROULETTE_WINDOW_PRELOAD:+LD_PRELOAD="$ROULETTE_WINDOW_PRELOAD"} "$@"
