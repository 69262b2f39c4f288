// Fuzzes the script reader: any bytes become lines of bounded length, words without blanks and
// finite numbers, or stop at a line too long.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/script_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    size_t consumed = 0;
    for (app::ScriptLine r; (r = app::ReadScriptLine(in, line)) != app::ScriptLine::End;) {
        if (r == app::ScriptLine::TooLong) break;
        if (line.size() > app::kMaxScriptLineLength) std::abort();
        if (line.find('\n') != std::string::npos) std::abort();
        consumed += line.size() + 1;
        const std::string_view code = app::StripScriptComment(line);
        if (code.find('#') != std::string_view::npos) std::abort();
        for (const auto& word : app::SplitScriptWords(code)) {
            if (word.empty()) std::abort();
            for (char c : word)
                if (std::isspace(static_cast<unsigned char>(c))) std::abort();
            double value = 0;
            if (app::ParseScriptNumber(word, value) && !std::isfinite(value)) std::abort();
        }
    }
    if (consumed > size + 1) std::abort();
    return 0;
}
