// Checking a comment bank before it is used: its unknown words and the slips in its layout that
// make the program read it differently from what its author meant.
#pragma once

#include "common/types.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class Speller;

inline constexpr std::size_t kLongBankLine = 1000; // characters

enum class BankProblem {
    UnknownWord,     // word: the word as written
    TooManySections, // line: the first line after the fifteenth section, never read
    NoClosingLine,   // line: the file's last line; lastLineLost when it held text
    EmptyTitle,
    LongLine, // characters: the line's length
};

struct BankCheckEntry {
    BankProblem problem = BankProblem::UnknownWord;
    int line = 0;    // in the file, from 1
    int section = 0; // from 1; 0 for a line in no section (the header, lines never read)
    std::string title;
    std::string word;
    std::size_t characters = 0;
    bool lastLineLost = false;
};

// Every entry for the bank's bytes, by line. The words are looked up with the shortcut
// characters taken out and the words that stand for them never marked; titles are checked as
// well as comments. Without a speller only the layout is checked.
std::vector<BankCheckEntry> CheckCommentBank(std::string_view bytes, const Speller* speller,
                                             const ShortcutTable& shortcutWords);

// One line of plain text for the entry, for the list and for copying.
std::string FormatBankCheckEntry(const BankCheckEntry& entry);

} // namespace quillon
