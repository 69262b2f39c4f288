#pragma once
// DesktopLinks: opens web addresses with xdg-open, started directly (never through a shell).

#include <string>
#include <string_view>

#include "platform/device/spawn.h"
#include "platform/links/links.h"

namespace plat {

class Log;

class DesktopLinks : public Links {
  public:
    // `opener` is the program handed the address (tests pass a stand-in); none: every address is
    // checked and logged as it would be opened, and nothing is started (a headless run).
    explicit DesktopLinks(Log* log, std::string opener = "xdg-open");
    ~DesktopLinks() override;

    // Refused (false, logged) unless is_web_address(url); false too when the opener cannot be
    // started. Does not wait for the browser.
    bool open(std::string_view url) override;

    // An http:// or https:// address with a plain host name or IP (no user part), at most 2048
    // characters, each a URL character (no blank, no control, no quote), '%' only as %XX.
    static bool is_web_address(std::string_view url);

  private:
    Log* log_;
    std::string opener_;
    Children children_;
};

}  // namespace plat
