// Finding the words of UTF-8 text for spelling, by byte offset and length.
//
// A word is a run of letters (any letter, accented or not in the Latin alphabet or another) and
// digits. An apostrophe (' or U+2019) or a hyphen (- U+2010 U+2011) between two such characters
// joins them into one word: "student's", "rock'n'roll", "well-organised". The checker looks a
// hyphenated word up whole and, when that fails, marks only its unknown parts. Words holding a
// digit ("Y7", "2nd") are never checked, nor is anything between blanks that holds "@" or "://"
// or begins "www." (e-mail and web addresses). Bytes that are not valid UTF-8 count as letters,
// so the word they stand in is marked rather than silently cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quillon {

struct WordSpan {
    std::size_t offset = 0; // in bytes from the start of the text
    std::size_t length = 0; // in bytes

    bool operator==(const WordSpan& o) const { return offset == o.offset && length == o.length; }
};

// The word as it is looked up: the typographic apostrophes U+2019 and U+02BC become ', the
// hyphens U+2010 and U+2011 become -.
std::string NormaliseWord(std::string_view word);

bool HasDigit(std::string_view word);

// Words never marked: the student's name and the names of the class list, or the words that
// stand for the shortcut characters. a-z case is ignored, and a possessive ending 's is
// allowed ("Sam's" when "Sam" is in the set).
class NeverMarked {
  public:
    NeverMarked() = default;
    explicit NeverMarked(const std::vector<std::string>& names);

    // Each word of the text, each part of a hyphenated word, and the hyphenated word whole.
    void Add(std::string_view names);
    bool Contains(std::string_view word) const;
    bool Empty() const { return words_.empty(); }

  private:
    std::unordered_set<std::string> words_;
};

// The words to check, in order, leaving out those in the skip set and those with digits.
std::vector<WordSpan> FindWords(std::string_view text, const NeverMarked& skip = {});

// The parts of a hyphenated word, relative to its start; one part when there is no hyphen.
std::vector<WordSpan> HyphenParts(std::string_view word);

} // namespace quillon
