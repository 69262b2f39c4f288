// The outside pages: their settings file and the buttons that open them.

#include "monetization/outside_pages.h"

#include <nlohmann/json.hpp>

#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "table/table_shell.h"

// Exceptions are off, so malformed or empty text parses to a discarded value. That is not an
// object either, and takes the same exit as valid JSON of another kind, such as an array: one log
// line and five empty addresses.
OutsidePages ParseOutsidePages(std::string_view text, plat::Log& log) {
    OutsidePages pages;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        log.write(std::string(kOutsidePagesFile) + " is not a JSON object; no outside pages");
        return pages;
    }
    // The contains check comes first because indexing a const object with an absent key is
    // undefined. An absent key is passed over silently, while a wrong type is logged:
    // {"instagram": 5} logs one line and leaves all five addresses empty.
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

OutsidePageButtons::~OutsidePageButtons() {
    if (plat::World* w = plat::World::current()) w->unregister_service<OutsidePageButtons>(this);
}

OutsidePageButtons* OutsidePageButtons::Of(plat::World& world) {
    return world.service<OutsidePageButtons>();
}

void OutsidePageButtons::awake() {
    world().register_service<OutsidePageButtons>(this);
}

void OutsidePageButtons::OpenOutsidePage(const char* event, const char* page,
                                         const std::string& url) {
    TableShell::Current().ButtonClick();
    world().analytics().send(event);
    OpenPage(page, url);
}

void OutsidePageButtons::OpenPage(const char* page, const std::string& url) {
    if (url.empty()) {
        world().log().write(std::string(page) +
                            ": no address is set for this page; nothing opened");
        ShowPageNotice(page);
        return;
    }
    // The link service refuses (and logs) anything but a web address.
    world().links().open(url);
}

// Without a label the player sees nothing, and the line OpenPage logged is the only trace.
void OutsidePageButtons::ShowPageNotice(const std::string& page) {
    if (!pageNotice) return;
    pageNotice->set_text("No address is set for the " + page);
    pageNotice->object().set_active(true);
    // A second press must not inherit the first one's timer. With presses at 0 s and 2 s, the old
    // routine would hide the new message at 2.5 s; stopped and restarted, it stays until 4.5 s.
    stop_routine(pageNoticeRoutine);
    pageNoticeRoutine = start_routine(HidePageNotice());
}

plat::Routine OutsidePageButtons::HidePageNotice() {
    co_await plat::WaitRealSeconds{kPageNoticeSeconds};
    if (pageNotice) pageNotice->object().set_active(false);
    pageNoticeRoutine = {};
}

void OutsidePageButtons::PrivacyPolicyButton() {
    OpenOutsidePage(kPrivacyPolicyEvent, "privacy policy", privacyPolicyUrl);
}

// The click's event goes out inside OpenOutsidePage, before recording is switched off, so the
// order matters. The opt-out does not depend on the page: with an empty address OpenPage just
// returns, and the setting and caption still change.
void OutsidePageButtons::AnalyticsOptOutButton() {
    OpenOutsidePage(kAnalyticsOptOutEvent, "analytics opt-out", analyticsOptOutUrl);
    OptOutOfAnalytics();
    if (analyticsOptOutCaption) analyticsOptOutCaption->set_text(kAnalyticsOffCaption);
}

void OutsidePageButtons::InstagramButton() {
    OpenOutsidePage(kInstagramEvent, "Instagram page", instagramUrl);
}

void OutsidePageButtons::FacebookButton() {
    OpenOutsidePage(kFacebookEvent, "Facebook page", facebookUrl);
}

void OutsidePageButtons::OptOutOfAnalytics() {
    // The opt-out page cannot tell the game: the button itself stops the recording, for good.
    plat::World& w = world();
    // The stored value serves later runs and is flushed at once instead of waiting for another
    // save; set_opted_out applies the choice to the run in progress.
    w.prefs().set_int(plat::kAnalyticsOptOutKey, 1);
    w.prefs().flush();
    w.analytics().set_opted_out(true);
}
