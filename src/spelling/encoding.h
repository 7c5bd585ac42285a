// Conversion between the window's UTF-8 and the byte encoding a dictionary is written in (the
// SET line of its .aff file).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

class DictionaryEncoding {
  public:
    // Throws IoError naming the .aff file when the system cannot convert to the encoding.
    DictionaryEncoding(const std::string& name, const std::string& affPath);
    ~DictionaryEncoding();
    DictionaryEncoding(DictionaryEncoding&&) noexcept;
    DictionaryEncoding& operator=(DictionaryEncoding&&) noexcept;

    bool IsUtf8() const { return !toDictionary_; }

    // None when the text is not valid UTF-8 or holds a character the encoding lacks.
    std::optional<std::string> FromUtf8(std::string_view text) const;
    // None when the bytes are not valid in the encoding.
    std::optional<std::string> ToUtf8(std::string_view bytes) const;

  private:
    class Converter;
    std::unique_ptr<Converter> toDictionary_;
    std::unique_ptr<Converter> fromDictionary_;
};

} // namespace quillon
