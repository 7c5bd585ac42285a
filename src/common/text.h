// Byte-string helpers: reading lines of a text file, trimming, a-z capitalising.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

// Characters with codes 0 to 32 count as blanks.
inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

inline bool IsLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

// Raises a to z only; every other byte is returned unchanged.
inline char CapitaliseChar(char c) {
    return IsLowerAscii(c) ? static_cast<char>(c - 32) : c;
}

std::string_view Trim(std::string_view s);
std::string_view TrimRight(std::string_view s);

// Capitalises the first byte when it is a to z.
std::string CapitaliseFirst(std::string s);

// Number of characters in UTF-8 text (bytes that do not continue a sequence).
std::size_t Utf8Length(std::string_view s);

// Reads lines from bytes held in memory: a line ends at CR LF, LF or a lone CR, and a byte 26
// ends the text. Reading past the end gives empty lines.
class LineReader {
  public:
    explicit LineReader(std::string_view bytes) : data_(bytes) {}

    // The byte 26 is found as the lines are read, so the text is scanned only once.
    bool AtEnd() const { return pos_ >= data_.size() || data_[pos_] == kEndOfText; }
    std::string_view ReadLine();

  private:
    static constexpr char kEndOfText = 26;

    std::string_view data_;
    std::size_t pos_ = 0;
};

// Every line of the text, as LineReader reads them until the end.
std::vector<std::string_view> SplitLines(std::string_view bytes);

} // namespace quillon

namespace quillon {

bool IsValidUtf8(std::string_view s);

// The code point at pos and its length in bytes; length 0 for a broken sequence (a lead byte
// without its continuation bytes, or a stray continuation byte).
std::pair<char32_t, std::size_t> DecodeUtf8At(std::string_view s, std::size_t pos);

// Appends a code point as UTF-8.
void AppendUtf8(std::string& out, std::uint32_t codePoint);

// UTF-16 code units (after any byte-order mark) as UTF-8. An unpaired surrogate becomes U+FFFD;
// an odd last byte, half a unit, is dropped.
std::string Utf16ToUtf8(std::string_view units, bool bigEndian);

} // namespace quillon
