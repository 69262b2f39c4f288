#pragma once
// Outside pages: the addresses the game's buttons open in the browser, a settings file of the
// data folder (`links.json`), empty by default:
//
//   {"storePage": "https://...", "privacyPolicy": "https://...", "analyticsOptOut": "https://...",
//    "instagram": "https://...", "facebook": "https://..."}
//
// A missing file or key leaves that page empty; an empty page opens nothing. Only http and
// https addresses are ever opened.

#include <string>
#include <string_view>

#include "platform/routines/routine.h"
#include "platform/scene/behaviour.h"

namespace plat {
class Label;
class Log;
class World;
}  // namespace plat

inline constexpr const char* kOutsidePagesFile = "links.json";

struct OutsidePages {
    std::string storePage;
    std::string privacyPolicy;
    std::string analyticsOptOut;
    std::string instagram;
    std::string facebook;
};

// Reads the settings file's text; what is not a JSON object of strings is logged and ignored.
OutsidePages ParseOutsidePages(std::string_view json, plat::Log& log);

// OutsidePageButtons: the buttons that open an outside page (the privacy policy, the analytics
// opt-out page, the maker's two social pages, the game's store page), and the short notice
// shown when a page has no address. One per game scene, a service of its world from wake
// (`Of`); the addresses are set by the scene from the settings file.
class OutsidePageButtons : public plat::Cloneable<OutsidePageButtons, plat::Behaviour> {
  public:
    static constexpr const char* kPrivacyPolicyEvent = "PrivacyPolicy";
    // Named after the analytics service in use: the game's own, which writes analytics.jsonl.
    static constexpr const char* kAnalyticsOptOutEvent = "FileAnalytics";
    static constexpr const char* kInstagramEvent = "Instagram";
    static constexpr const char* kFacebookEvent = "Facebook";
    // The opt-out button's caption: it says so once the player has opted out.
    static constexpr const char* kAnalyticsOnCaption = "DATA OPT-OUT";
    static constexpr const char* kAnalyticsOffCaption = "ANALYTICS OFF";
    // Real seconds the message of a page without an address stays.
    static constexpr double kPageNoticeSeconds = 2.5;

    OutsidePageButtons() = default;
    OutsidePageButtons(const OutsidePageButtons&) = default;
    ~OutsidePageButtons() override;

    // The buttons of `world`, registered at wake; null before and without a game scene.
    static OutsidePageButtons* Of(plat::World& world);

    // The addresses (empty: no address set).
    std::string storePageUrl;  // the game's page in the app store, opened by the rate button
    std::string privacyPolicyUrl;
    std::string analyticsOptOutUrl;
    std::string instagramUrl;
    std::string facebookUrl;
    plat::Label* analyticsOptOutCaption = nullptr;
    // The short message shown when a button's outside page has no address.
    plat::Label* pageNotice = nullptr;

    void awake() override;

    // Each sends its event, then opens its outside page.
    void PrivacyPolicyButton();
    void AnalyticsOptOutButton();
    void InstagramButton();
    void FacebookButton();
    // The opt-out button's stored setting: nothing more is recorded, in this run or later ones.
    void OptOutOfAnalytics();
    // Opens `url`, or logs that the page (named `page`) has none and tells the player.
    void OpenPage(const char* page, const std::string& url);

  private:
    // A button's click: its event first, so it is counted even when the page cannot be opened.
    void OpenOutsidePage(const char* event, const char* page, const std::string& url);
    // Tells the player, for a few seconds, that a page has no address to open.
    void ShowPageNotice(const std::string& page);
    plat::Routine HidePageNotice();
    plat::RoutineHandle pageNoticeRoutine;
};
