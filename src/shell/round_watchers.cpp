#include "shell/round_watchers.h"

#include <algorithm>
#include <vector>

namespace round_watchers {
namespace {

thread_local std::vector<RoundWatcher*> g_watchers;

}  // namespace

void Add(RoundWatcher* watcher) {
    if (watcher && std::find(g_watchers.begin(), g_watchers.end(), watcher) == g_watchers.end())
        g_watchers.push_back(watcher);
}

void Remove(RoundWatcher* watcher) {
    std::erase(g_watchers, watcher);
}

void Settled(int32_t number, int64_t win, int64_t bet) {
    // A copy: a watcher may stop (and remove itself) when it hears of the round.
    const std::vector<RoundWatcher*> watchers = g_watchers;
    for (RoundWatcher* w : watchers) w->RoundSettled(number, win, bet);
}

void SaveAll(plat::Prefs& prefs) {
    for (RoundWatcher* w : g_watchers) w->SaveTo(prefs);
}

}  // namespace round_watchers
