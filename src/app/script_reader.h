#pragma once
// The script reader: how an automation script's text becomes lines, words and numbers. Kept
// apart from the runner (which needs a world) so that it can be checked on any bytes.

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The longest script line read; a longer one (a file that is not a script) stops the run.
inline constexpr size_t kMaxScriptLineLength = 4096;

enum class ScriptLine {
    Read,     // `line` holds the next line, without its line break
    End,      // no more lines
    TooLong,  // the next line goes on beyond kMaxScriptLineLength characters
};
// Reads the next line; never more than kMaxScriptLineLength + 1 characters of it.
ScriptLine ReadScriptLine(std::istream& in, std::string& line);

// The line without its comment ('#' to the end of the line).
std::string_view StripScriptComment(std::string_view line);
// The words of a line, split at blanks (any whitespace).
std::vector<std::string> SplitScriptWords(std::string_view line);
// A finite decimal number in the whole text, an optional leading '+' allowed.
bool ParseScriptNumber(std::string_view text, double& out);

}  // namespace app
