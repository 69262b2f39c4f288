// The outside pages' settings file, and the analytics opt-out of its button.

#include "monetization/outside_pages.h"

#include <nlohmann/json.hpp>

#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "shell/ui_controller.h"

OutsidePages ParseOutsidePages(std::string_view text, plat::Log& log) {
    OutsidePages pages;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        log.write(std::string(kOutsidePagesFile) + " is not a JSON object; no outside pages");
        return pages;
    }
    auto read = [&](const char* key, std::string& into) {
        if (!j.contains(key)) return;
        if (j[key].is_string())
            into = j[key].get<std::string>();
        else
            log.write(std::string(kOutsidePagesFile) + ": " + key + " is not text; left empty");
    };
    read("storePage", pages.storePage);
    read("privacyPolicy", pages.privacyPolicy);
    read("analyticsOptOut", pages.analyticsOptOut);
    read("instagram", pages.instagram);
    read("facebook", pages.facebook);
    return pages;
}

void UIController::OptOutOfAnalytics() {
    // The opt-out page cannot tell the game: the button itself stops the recording, for good.
    plat::World& w = world();
    w.prefs().set_int(plat::kAnalyticsOptOutKey, 1);
    w.prefs().flush();
    w.analytics().set_opted_out(true);
}
