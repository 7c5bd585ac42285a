// Hunspell behind a small class: one dictionary, words in and suggestions out in UTF-8 whatever
// the dictionary's own encoding, and the teacher's personal words.
#pragma once

#include "spelling/dictionaries.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr std::size_t kMaxSuggestions = 8;

// Hunspell gives up on words of more than 100 characters; no word is that long. A longer run of
// letters is unknown without being looked up.
inline constexpr std::size_t kLongestCheckedWord = 400; // bytes

// One speller may be used from several threads: its calls take turns.
class Speller {
  public:
    // Opens the dictionary and, when a path is given, the personal word list, whose words are
    // known from then on. Throws IoError when a file cannot be read, the .dic file is no
    // dictionary or its encoding cannot be converted; its text fits one status bar line.
    explicit Speller(const Dictionary& dictionary, const std::string& personalListPath = {});
    ~Speller();
    Speller(Speller&&) noexcept;
    Speller& operator=(Speller&&) noexcept;

    const std::string& Language() const;
    // The encoding named by the dictionary, e.g. "UTF-8" or "ISO8859-1".
    const std::string& Encoding() const;

    // True for a known word, and for anything not checked: an empty word or one holding a
    // digit. A word the dictionary's encoding cannot hold is unknown unless added or ignored.
    bool Check(std::string_view word) const;

    // Up to max replacements, best first, in UTF-8; a word written with the typographic
    // apostrophe gets its suggestions written with it too.
    std::vector<std::string> Suggest(std::string_view word,
                                     std::size_t max = kMaxSuggestions) const;

    // Known from now on and kept in the personal word list (when there is one). Throws IoError
    // when the list cannot be written; the word is still known for this session.
    void Add(std::string_view word);

    // Known until this speller is closed.
    void Ignore(std::string_view word);

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quillon
