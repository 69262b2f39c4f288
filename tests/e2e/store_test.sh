#!/usr/bin/env bash
# A coin pack bought as a player buys it: the store button, the pack, the sandbox store's
# confirmation answered with `store confirm`; the balance, the thank-you picture and the
# purchase's line in analytics.jsonl. Then the store out of reach (--store offline), and the
# analytics opt-out, which holds in the next run from its first event on.
#   store_test.sh ROULETTE_BINARY WORKDIR
set -euo pipefail
bin=$1 work=$2
data="$work/data"
rm -rf "$work"
mkdir -p "$data"
seed=5
# shellcheck source=script_checks.sh
source "$(dirname "$0")/script_checks.sh"

cat >"$work/buy.txt" <<'SCRIPT'
wait 1
tap AgreePrivacyPolicy
tap OpenInApp
wait 0.5
tap BuyCoins(3)
wait 0.5
dump
store confirm
wait 0.3
dump
wait 4
tap CloseInApp
wait 0.5
dump
quit
SCRIPT
run buy
expect buy 1 '"state":"PURCHASE_CONFIRM"' '"totalCoins":5000' '"coins3Text":"9.99EUR"' \
  '"productPriceText":"9.99 EUR"' "Purchasing product asychronously: 'coins3'"
expect buy 2 '"state":"IN_APP"' '"totalCoins":200005000' '"thankYouAmount":"thank_you_3"' \
  '"ThankYouPopup"' "ProcessPurchase: PASS. Product: 'coins3'" \
  '{"name":"BuyInApp","params":{"value":25}}'
expect buy 3 '"state":"TABLE"' '"totalCoins":200005000'
# Stamped with the game's clock seconds (the run started at 1700000000).
grep -qE '^\{"time":1700000[0-9]{3},"name":"BuyInApp","params":\{"value":25\}\}$' \
  "$data/analytics.jsonl" ||
  { echo "analytics.jsonl has no BuyInApp line"; cat "$data/analytics.jsonl"; exit 1; }
# A `store confirm` with nothing waiting fails the line.
printf 'wait 0.5\nstore confirm\n' >"$work/nothing.txt"
if run nothing; then echo "store confirm with no purchase waiting passed"; exit 1; fi
grep -qF 'no purchase waits for an answer' "$work/nothing.err" || { cat "$work/nothing.err"; exit 1; }

cat >"$work/offline.txt" <<'SCRIPT'
wait 1
tap OpenInApp
wait 0.5
tap BuyCoins(1)
dump
SCRIPT
run offline --store offline
expect offline 1 '"totalCoins":200005000' \
  'OnInitializeFailed InitializationFailureReason:PurchasingUnavailable' \
  'BuyProductID FAIL. Not initialized.'

cat >"$work/optout.txt" <<'SCRIPT'
wait 1
tap ToSettings
wait 0.5
tap AnalyticsOptOutButton
wait 0.5
quit
SCRIPT
run optout
lines=$(wc -l <"$data/analytics.jsonl")
printf 'wait 1\ntap OpenInApp\nwait 0.5\nquit\n' >"$work/after.txt"
run after
[ "$(wc -l <"$data/analytics.jsonl")" -eq "$lines" ] ||
  { echo "events were recorded after the opt-out"; tail -3 "$data/analytics.jsonl"; exit 1; }
tail -1 "$data/analytics.jsonl" | grep -qF '"name":"FileAnalytics"' ||
  { echo "the opt-out's own event is not the last one"; tail -2 "$data/analytics.jsonl"; exit 1; }
echo "store: bought, thanked, recorded; offline refused; opt-out kept"
