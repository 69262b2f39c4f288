#pragma once
// Adverts: the rewarded-advert service. The game asks whether a placement is ready and shows
// it; the result (failed, skipped, finished) arrives later on the main thread, inside the
// world's frame, never inside show().

#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum class ShowResult { Failed, Skipped, Finished };

// "Failed", "Skipped", "Finished".
const char* ShowResultName(ShowResult result);

struct ShowOptions {
    std::function<void(ShowResult)> result_callback;
};

class Adverts {
  public:
    virtual ~Adverts() = default;
    virtual bool is_ready(std::string_view placement) const = 0;
    // Shows the placement; a placement that is not ready answers Failed.
    virtual void show(std::string_view placement, ShowOptions options) = 0;
    // Called once per frame by the world with the frame's real time, seconds.
    virtual void update(double real_dt) = 0;
};

}  // namespace plat
