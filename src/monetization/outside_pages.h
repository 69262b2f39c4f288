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

namespace plat {
class Log;
}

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
