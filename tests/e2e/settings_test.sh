#!/usr/bin/env bash
# The volumes a player sets survive a kill and a restart: settings opened, both sliders moved,
# the game killed (SIGKILL, no quit hooks) on the settings screen; restarted, the sliders show
# the moved values; moved again, the back key tried (it leaves the screen open), the back
# button pressed; restarted, the sliders show the last values.
#   settings_test.sh ROULETTE_BINARY WORKDIR
set -euo pipefail
bin=$1 work=$2
data="$work/data"
rm -rf "$work"
mkdir -p "$data"
seed=3
# shellcheck source=script_checks.sh
source "$(dirname "$0")/script_checks.sh"

cat >"$work/killed.txt" <<'SCRIPT'
wait 1
tap AgreePrivacyPolicy
tap ToSettings
slider musicSlider 0.3
slider soundSlider 0.6
dump
wait 36000
SCRIPT
ALSOFT_DRIVERS=null "$bin" --headless --seed 3 --clock 1700000000 --data-dir "$data" \
  --script "$work/killed.txt" >"$work/killed.out" 2>"$work/killed.err" &
pid=$!
for _ in $(seq 1 100); do
  grep -q '"soundSliderValue":"60%"' "$work/killed.out" 2>/dev/null && break
  sleep 0.1
done
kill -s KILL $pid
wait $pid || true
expect killed 1 '"state":"SETTINGS"'
grep -q '"SessionEnded"' "$data/analytics.jsonl" && { echo "the kill ran the quit hooks"; exit 1; }

cat >"$work/restarted.txt" <<'SCRIPT'
wait 1
tap AgreePrivacyPolicy
tap ToSettings
dump
slider musicSlider 0.45
slider soundSlider 0
back
dump
tap SettingsPanel/ToGame
wait 1
dump
quit
SCRIPT
run restarted
expect restarted 1 '"musicSliderValue":"30%"' '"soundSliderValue":"60%"'
expect restarted 2 '"state":"SETTINGS"' '"musicSliderValue":"45%"' '"soundSliderValue":"0%"'
expect restarted 3 '"state":"TABLE"'

cat >"$work/again.txt" <<'SCRIPT'
wait 1
tap ToSettings
dump
quit
SCRIPT
run again
expect again 1 '"musicSliderValue":"45%"' '"soundSliderValue":"0%"'
echo "the volumes survive a kill and a restart"
