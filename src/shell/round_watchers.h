#pragma once
// RoundWatcher: a behaviour of the shell that follows every settled round and keeps what it
// learns in the saved progress (the long history, autoplay's stops), without the shell
// controller knowing it. The shell calls the watchers of its world when a round is settled,
// before the save that commits the round, and at every save before the flush, so what a
// watcher writes goes in the same commit as the balance and the statistics.

#include <cstdint>
#include <vector>

namespace plat {
class Prefs;
class World;
}  // namespace plat

class RoundWatcher {
  public:
    virtual ~RoundWatcher() = default;
    // The round was settled for `number`, with payout `win` on the stake `bet` (coins); the
    // balance already holds it.
    virtual void RoundSettled(int32_t number, int64_t win, int64_t bet) = 0;
    // Writes this watcher's keys (not flushed: the shell's save flushes).
    virtual void SaveTo(plat::Prefs&) {}
};

// The watchers of one world, in the order they were added; the world owns the list.
class RoundWatchers {
  public:
    static RoundWatchers& Of(plat::World& world);

    // Each watcher is removed before it dies.
    void Add(RoundWatcher* watcher);
    void Remove(RoundWatcher* watcher);
    void Settled(int32_t number, int64_t win, int64_t bet);
    void SaveAll(plat::Prefs& prefs);

  private:
    std::vector<RoundWatcher*> watchers_;
};
