// Counting the report and writing it to the report log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillon {

// Words are runs of characters that are not blanks or any of ( ) , . / : ; ? backslash.
std::size_t CountWords(std::string_view text);

// Characters of the report, each line break counting as two (CR LF).
std::size_t CountCharacters(std::string_view text);

// The line break the report log uses on this system.
#ifdef _WIN32
inline constexpr std::string_view kLogLineBreak = "\r\n";
#else
inline constexpr std::string_view kLogLineBreak = "\n";
#endif

// One report log entry: "Name = " and the name, a line of hyphens, the report with its line
// breaks removed, and an empty line.
std::string ReportLogEntry(std::string_view name, std::string_view report);

// Appends one entry and flushes it to disk; throws IoError.
void AppendReportLogEntry(const std::string& path, std::string_view name, std::string_view report);

} // namespace quillon
