/*
 * Keeps the list of past results, newest first, and carries it between the prefs and the running
 * game. At wake the component registers itself as a service and as a round watcher, then loads the
 * stored text; each settled round adds its number in memory, and SaveTo writes the list out.
 */
#include "shell/round_history.h"

#include <algorithm>

#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "shell/progress_format.h"

void ResultHistory::Add(int32_t number) {
    results_.insert(results_.begin(), number);
    // The oldest result is at the back, so it is the one dropped.
    if (results_.size() > kCapacity) results_.resize(kCapacity);
}

std::string ResultHistory::Text() const {
    return progress::JoinNumbers(results_);
}

std::optional<ResultHistory> ResultHistory::Parse(std::string_view text) {
    ResultHistory h;
    // The number list parser refuses an empty text, yet that is what an empty history saves as.
    if (text.empty()) return h;
    auto numbers = progress::ParseNumberList(text, SIZE_MAX);
    if (!numbers) return std::nullopt;
    if (!std::all_of(numbers->begin(), numbers->end(), [](int32_t n) { return n >= 0 && n <= 36; }))
        return std::nullopt;
    // Cut only after the check, so a bad number beyond the capacity still rejects the whole text.
    if (numbers->size() > kCapacity) numbers->resize(kCapacity);
    h.results_ = std::move(*numbers);
    return h;
}

RoundHistory::~RoundHistory() {
    // The world may already be gone when this is destroyed, so it is looked up rather than
    // assumed.
    if (plat::World* w = plat::World::current()) {
        w->unregister_service<RoundHistory>(this);
        RoundWatchers::Of(*w).Remove(this);
    }
}

RoundHistory* RoundHistory::Instance() {
    plat::World* w = plat::World::current();
    return w ? w->service<RoundHistory>() : nullptr;
}

void RoundHistory::awake() {
    world().register_service<RoundHistory>(this);
    RoundWatchers::Of(world()).Add(this);
    if (auto stored = ResultHistory::Parse(world().prefs().get_string(kHistoryKey, ""))) {
        history = std::move(*stored);
    } else {
        world().log().write(std::string("stored ") + kHistoryKey +
                            " is malformed; starting an empty history");
        history = {};
    }
}

void RoundHistory::RoundSettled(int32_t number, int64_t, int64_t) {
    history.Add(number);
}

void RoundHistory::SaveTo(plat::Prefs& prefs) {
    prefs.set_string(kHistoryKey, history.Text());
}
