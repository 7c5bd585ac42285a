/*
 * Converts words between UTF-8 and a dictionary's encoding through a pair of iconv descriptors,
 * one for each direction. The constructor turns the dictionary's encoding name into one iconv
 * knows and opens both. A UTF-8 dictionary gets no converters, and its text is only validated and
 * copied. Conversion changes the descriptor's state even though the methods are const, so calls on
 * one object must not overlap.
 */
#include "spelling/encoding.h"

#include "common/io_error.h"
#include "common/text.h"

#include <cerrno>
#include <iconv.h>

namespace quillon {

namespace {

// Lower case letters and digits only: "ISO8859-1", "iso-8859-1" and "ISO_8859_1" are the same.
std::string Squeeze(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    }
    return out;
}

// The names Hunspell accepts in a SET line, as iconv knows them.
std::string IconvName(const std::string& name) {
    const std::string squeezed = Squeeze(name);
    // "ISO8859-15" squeezes to "iso885915", and what follows the first 7 characters gives
    // "ISO-8859-15". A bare "ISO8859" has no part number and goes on unchanged.
    if (squeezed.rfind("iso8859", 0) == 0 && squeezed.size() > 7)
        return "ISO-8859-" + squeezed.substr(7);
    if (squeezed == "microsoftcp1251")
        return "CP1251";
    if (squeezed == "tis6202533")
        return "TIS-620";
    return name;
}

} // namespace

class DictionaryEncoding::Converter {
  public:
    Converter(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1, not null, and such a descriptor must not reach
    // iconv_close.
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> Convert(std::string_view in) const {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // a failed call may leave a shift state
        std::string out(in.size() * 4 + 16, '\0');
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
                break;
            if (errno != E2BIG)
                return std::nullopt; // a character the target lacks, or a broken sequence
            // iconv has moved inPtr past what it converted, so the next round resumes there.
            // Resizing may move the buffer, so outPtr is rebuilt from the count of bytes written.
            const std::size_t used = out.size() - outLeft;
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    iconv_t cd_;
};

DictionaryEncoding::DictionaryEncoding(const std::string& name, const std::string& affPath) {
    // Both pointers stay null here, which is what IsUtf8() tests.
    if (Squeeze(name) == "utf8")
        return;
    const std::string iconvName = IconvName(name);
    toDictionary_ = std::make_unique<Converter>(iconvName, "UTF-8");
    fromDictionary_ = std::make_unique<Converter>("UTF-8", iconvName);
    if (!toDictionary_->Valid() || !fromDictionary_->Valid())
        throw IoError("Unsupported dictionary encoding " + name, affPath);
}

// Defaulted here because unique_ptr needs the complete Converter to delete it, and the header only
// declares it.
DictionaryEncoding::~DictionaryEncoding() = default;
DictionaryEncoding::DictionaryEncoding(DictionaryEncoding&&) noexcept = default;
DictionaryEncoding& DictionaryEncoding::operator=(DictionaryEncoding&&) noexcept = default;

std::optional<std::string> DictionaryEncoding::FromUtf8(std::string_view text) const {
    if (!IsValidUtf8(text))
        return std::nullopt;
    if (IsUtf8())
        return std::string(text);
    return toDictionary_->Convert(text);
}

std::optional<std::string> DictionaryEncoding::ToUtf8(std::string_view bytes) const {
    if (IsUtf8()) {
        if (!IsValidUtf8(bytes))
            return std::nullopt;
        return std::string(bytes);
    }
    return fromDictionary_->Convert(bytes);
}

} // namespace quillon
