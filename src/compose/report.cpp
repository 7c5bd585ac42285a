/*
 * Counts words and characters in single passes over UTF-8 bytes, and builds each log entry whole
 * in memory before one append to the file.
 */
#include "compose/report.h"

#include "common/file_io.h"
#include "common/text.h"

#include <array>

namespace quillon {

namespace {

constexpr std::array<bool, 256> MakeSeparatorTable() {
    std::array<bool, 256> table{};
    // Control codes separate words as the blank does, tabs and line breaks included.
    for (int c = 0; c <= 32; ++c)
        table[c] = true;
    for (unsigned char c : std::string_view("(),./:;?\\"))
        table[c] = true;
    return table;
}

constexpr std::array<bool, 256> kWordSeparators = MakeSeparatorTable();

bool IsWordSeparator(char c) {
    // Where char is signed, bytes from 0x80 up would otherwise give a negative index.
    return kWordSeparators[static_cast<unsigned char>(c)];
}

} // namespace

std::size_t CountWords(std::string_view text) {
    std::size_t count = 0;
    bool inWord = false;
    for (char c : text) {
        const bool sep = IsWordSeparator(c);
        // Counting at a word's first character makes "and/or" 2.
        if (!sep && !inWord)
            ++count;
        inWord = !sep;
    }
    return count;
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            count += 2;
            // Skips the LF of a pair, so "a\r\nb" gives 4, not 6.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            count += 2;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // UTF-8 continuation bytes never get here, so a two-byte letter counts once.
            ++count;
        }
    }
    return count;
}

std::string ReportLogEntry(std::string_view name, std::string_view report) {
    std::string entry = "Name = ";
    entry.append(name);
    entry.append(kLogLineBreak);
    // For "Ann", 3 + 9 = 12 hyphens, two more than "Name = Ann" has characters.
    entry.append(Utf8Length(name) + 9, '-');
    entry.append(kLogLineBreak);
    for (char c : report)
        if (c != '\r' && c != '\n')
            entry.push_back(c);
    entry.append(kLogLineBreak);
    entry.append(kLogLineBreak);
    return entry;
}

void AppendReportLogEntry(const std::string& path, std::string_view name, std::string_view report) {
    AppendToFile(path, ReportLogEntry(name, report));
}

} // namespace quillon
