// The teacher's own words, kept one a line in a UTF-8 file so that they are known in every
// session.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class PersonalWordList {
  public:
    // Reads the file when it exists; throws IoError when it exists but cannot be read.
    explicit PersonalWordList(std::string path);

    const std::string& Path() const { return path_; }
    const std::vector<std::string>& Words() const { return words_; }

    // Reads the file again (another window may have added words since), appends the word when
    // it is not there and writes the whole to a temporary file renamed over the list, so the
    // list is never left half written. Creates the folder when missing. Throws IoError.
    void Add(std::string_view word);

    // Words as stored: trimmed, with typographic apostrophes and hyphens made plain.
    static std::vector<std::string> ParseWords(std::string_view bytes);

  private:
    std::string path_;
    std::vector<std::string> words_;
};

} // namespace quillon
