/*
 * Checks a web address strictly, then hands it to an opener program as a single argument. open()
 * first collects openers that have ended, then refuses, only logs, or starts a child and remembers
 * its pid for a later collection. The check works from the outside in: length and scheme, then
 * each character, then the host and port. The log pointer may be null, so each use tests it.
 */
#include "platform/links/desktop_links.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/device/log.h"

namespace plat {
namespace {

constexpr size_t kMaxUrlLength = 2048;
constexpr size_t kLoggedUrlLength = 200;
// Must be lower case, since starts_with_nocase lowers only the text it tests.
constexpr std::string_view kSchemes[] = {"http://", "https://"};
// RFC 3986 unreserved and reserved characters; '%' is checked apart.
constexpr std::string_view kUrlPunctuation = "-._~:/?#[]@!$&'()*+,;=";

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool is_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// host[:port], the host a DNS name, an IPv4 address or a bracketed IPv6 address.
bool is_authority(std::string_view a) {
    std::string_view host = a;
    if (!a.empty() && a[0] == '[') {
        const size_t close = a.find(']');
        // The closing bracket must be at index 2 or later, so "[]" is refused as an empty address.
        // "[::1]:80" passes and leaves ":80" for the port check below.
        if (close == std::string_view::npos || close < 2) return false;
        for (char c : a.substr(1, close - 1))
            if (!is_hex(c) && c != ':' && c != '.') return false;
        host = {};
        a.remove_prefix(close + 1);
    } else {
        const size_t colon = a.find(':');
        host = a.substr(0, colon);
        a = colon == std::string_view::npos ? std::string_view() : a.substr(colon);
        if (host.empty() || host.size() > 253) return false;
        // Dot-separated labels of letters, digits and inner hyphens; a final dot is allowed.
        if (host.back() == '.') host.remove_suffix(1);
        size_t start = 0;
        // Running while start equals the size catches an empty last label: "a.." loses one dot,
        // yields "a", then an empty label at the end, and is refused. A lone "." fails the same
        // way.
        while (start <= host.size()) {
            const size_t dot = std::min(host.find('.', start), host.size());
            const std::string_view label = host.substr(start, dot - start);
            if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
                return false;
            for (char c : label)
                if (!is_alnum(c) && c != '-') return false;
            start = dot + 1;
        }
    }
    if (a.empty()) return true;
    // What is left must be a colon and one to five digits, so a bare "host:" is refused.
    if (a[0] != ':' || a.size() < 2 || a.size() > 6) return false;
    for (char c : a.substr(1))
        if (!is_digit(c)) return false;
    return true;
}

}  // namespace

bool DesktopLinks::is_web_address(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    std::string_view rest;
    for (auto scheme : kSchemes)
        if (starts_with_nocase(url, scheme)) rest = url.substr(scheme.size());
    if (rest.empty()) return false;
    for (size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '%') {
            // The bound comes first so that a cut-off escape such as "%4" at the end is refused
            // without reading past the text. The two digits are then visited again as ordinary
            // characters.
            if (i + 2 >= url.size() || !is_hex(url[i + 1]) || !is_hex(url[i + 2])) return false;
        } else if (!is_alnum(c) && kUrlPunctuation.find(c) == std::string_view::npos) {
            return false;
        }
    }
    // A user part ("https://bank.example@elsewhere") hides where the address really goes.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;
    return is_authority(authority);
}

DesktopLinks::DesktopLinks(Log* log, std::string opener) : log_(log), opener_(std::move(opener)) {}

DesktopLinks::~DesktopLinks() {
    children_.reap();
}

bool DesktopLinks::open(std::string_view url) {
    // Openers are collected here and in the destructor only, so one that has ended can wait until
    // the next call.
    children_.reap();
    if (!is_web_address(url)) {
        // A refused address may be of any length, so only its first 200 characters are logged; an
        // accepted one is already bounded.
        if (log_)
            log_->error("links: refused to open \"" + std::string(url.substr(0, kLoggedUrlLength)) +
                        "\"");
        return false;
    }
    if (opener_.empty()) {
        if (log_) log_->write("links: not opened (headless run): " + std::string(url));
        return true;
    }
    // The address has passed the scheme check, so it cannot begin with a hyphen and be taken for
    // an option.
    const Spawned child = spawn_process({opener_, std::string(url)});
    if (child.pid < 0) {
        if (log_) log_->error("links: cannot start " + opener_ + ": " + child.error);
        return false;
    }
    children_.add(child.pid);
    if (log_) log_->write("links: opening " + std::string(url));
    return true;
}

}  // namespace plat
