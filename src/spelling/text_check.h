// The misspelt words of a text, such as one paragraph of a report.
#pragma once

#include "spelling/words.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

class Speller;

// Remembers the speller's answer for each word, for texts that repeat their words (the comments
// of a bank). Must not outlive the speller, and is stale once a word is added or ignored.
class CheckedWords {
  public:
    explicit CheckedWords(const Speller& speller) : speller_(speller) {}
    bool Check(std::string_view word);
    std::size_t Size() const { return known_.size(); }

  private:
    const Speller& speller_;
    std::unordered_map<std::string, bool> known_;
};

// Each unknown word of the text, by byte offset and length. Of a hyphenated word that is
// unknown whole, only its unknown parts are given (the whole when every part is known alone).
// A word the dictionary knows only with a full stop ("etc.") is known when one follows it. A
// word longer than kLongestCheckedWord is unknown whole, and is neither looked up nor
// remembered.
std::vector<WordSpan> FindMisspellings(const Speller& speller, std::string_view text,
                                       const NeverMarked& names = {});
std::vector<WordSpan> FindMisspellings(CheckedWords& words, std::string_view text,
                                       const NeverMarked& names = {});

} // namespace quillon
