// Checking a comment bank before it is used: its unknown words and the slips in its layout that
// make the program read it differently from what its author meant.
#pragma once

#include "common/types.h"

#include <cstddef>
#include <functional>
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

// Told every so often, and once at the end, of the entries found since it was last told (it may
// take them) and of how many of the bank's lines are checked; false stops the check.
using BankCheckProgress = std::function<bool(std::vector<BankCheckEntry>& found,
                                             std::size_t linesDone, std::size_t lines)>;

// The same check, its entries handed over as they are found. Entries of different lines may
// come out of order (the layout's last slips come last); put each after those of lines up to
// its own, and the list is the one above. False when the progress stopped it.
bool CheckCommentBank(std::string_view bytes, const Speller* speller,
                      const ShortcutTable& shortcutWords, const BankCheckProgress& progress);

// Where the entry goes in a list in the order above: after every entry of its line or before.
std::size_t BankCheckPlace(const std::vector<int>& linesShown, const BankCheckEntry& entry);

// One line of plain text for the entry, for the list and for copying.
std::string FormatBankCheckEntry(const BankCheckEntry& entry);

} // namespace quillon
