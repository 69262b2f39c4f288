#pragma once
// RoundHistory: the winning numbers of the last 500 rounds, newest first, kept between runs
// under "History" (the numbers in decimal, separated by single blanks). The six "LastNumbers"
// of the strip and the panel keep their own key and rules; this is the statistics board's.
//
// The number of a round is added when the round is settled and written in the same commit as
// the balance and the statistics, so a kill after the settlement loses neither. A stored text
// that is not such a list (a stray token, a number off the wheel) is logged and read as empty.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/behaviour.h"
#include "shell/round_watchers.h"

// The list itself, without the store.
class ResultHistory {
  public:
    static constexpr size_t kCapacity = 500;

    // Newest first; the reference lives until the next Add.
    std::span<const int32_t> Results() const { return results_; }
    size_t size() const { return results_.size(); }
    // Puts `number` first; the oldest beyond the capacity goes.
    void Add(int32_t number);
    // "17 5 6", newest first; "" when empty.
    std::string Text() const;
    // Reads a stored text: nullopt when it is not a list of 0..36 (more than the capacity keeps
    // the newest).
    static std::optional<ResultHistory> Parse(std::string_view text);

  private:
    std::vector<int32_t> results_;
};

class RoundHistory : public plat::Cloneable<RoundHistory, plat::Behaviour>, public RoundWatcher {
  public:
    static constexpr const char* kHistoryKey = "History";

    RoundHistory() = default;
    RoundHistory(const RoundHistory&) = default;
    ~RoundHistory() override;

    // The history of the calling thread's world; null before its wake.
    static RoundHistory* Instance();

    ResultHistory history;

    void awake() override;
    void RoundSettled(int32_t number, int64_t win, int64_t bet) override;
    void SaveTo(plat::Prefs& prefs) override;
};
