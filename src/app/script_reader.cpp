/*
 * Pulls lines of bounded length straight from the stream buffer, then cuts comments, splits words
 * and parses numbers as separate steps the caller chains. Only the stream carries state between
 * calls.
 */
#include "app/script_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace app {

ScriptLine ReadScriptLine(std::istream& in, std::string& line) {
    line.clear();
    // True keeps leading whitespace, so blank lines still come back and the caller's line count
    // holds.
    std::istream::sentry ok(in, true);
    if (!ok) return ScriptLine::End;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading the buffer directly sets no flags; with this one, the call after an
            // unterminated last line returns End.
            in.setstate(std::ios::eofbit);
            return line.empty() ? ScriptLine::End : ScriptLine::Read;
        }
        if (c == '\n') return ScriptLine::Read;
        // Tested after the line break, so exactly 4096 characters still pass.
        if (line.size() == kMaxScriptLineLength) return ScriptLine::TooLong;
        line += static_cast<char>(c);
    }
}

std::string_view StripScriptComment(std::string_view line) {
    return line.substr(0, line.find('#'));
}

std::vector<std::string> SplitScriptWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const size_t begin = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > begin) words.emplace_back(line.substr(begin, i - begin));
    }
    return words;
}

bool ParseScriptNumber(std::string_view text, double& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // from_chars also accepts "inf" and "nan", and stops early at "5x".
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

}  // namespace app
