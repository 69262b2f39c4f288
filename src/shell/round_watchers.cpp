/*
 * Keeps the round watchers of a world and passes each settled round and each save on to them in
 * the order they joined.
 */
#include "shell/round_watchers.h"

#include <algorithm>

#include "platform/loop/world.h"

RoundWatchers& RoundWatchers::Of(plat::World& world) {
    return world.stand_in<RoundWatchers>();
}

void RoundWatchers::Add(RoundWatcher* watcher) {
    // Null and a watcher already listed are ignored, so one added twice still hears each round
    // once.
    if (watcher && std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end())
        watchers_.push_back(watcher);
}

void RoundWatchers::Remove(RoundWatcher* watcher) {
    std::erase(watchers_, watcher);
}

void RoundWatchers::Settled(int32_t number, int64_t win, int64_t bet) {
    // A copy: a watcher may stop (and remove itself) when it hears of the round.
    const std::vector<RoundWatcher*> watchers = watchers_;
    for (RoundWatcher* w : watchers) w->RoundSettled(number, win, bet);
}

void RoundWatchers::SaveAll(plat::Prefs& prefs) {
    // Walks the live list, unlike Settled, so a SaveTo must not add or remove watchers: that would
    // invalidate the loop.
    for (RoundWatcher* w : watchers_) w->SaveTo(prefs);
}
