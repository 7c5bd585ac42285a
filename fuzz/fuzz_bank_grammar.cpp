// Any bytes must give a bank that keeps the grammar's promises, and writing that bank back
// out in the grammar must read back as the same bank.
#include "bank/comment_bank.h"
#include "common/text.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quillon;

namespace {

bool Trimmed(std::string_view s) {
    return Trim(s).size() == s.size();
}

bool operator==(const CommentSection& a, const CommentSection& b) {
    return a.title == b.title && a.comments == b.comments;
}

bool SameBank(const CommentBank& a, const CommentBank& b) {
    if (a.header != b.header || a.overflow != b.overflow || a.sections.size() != b.sections.size())
        return false;
    for (std::size_t k = 0; k < a.sections.size(); ++k)
        if (!(a.sections[k] == b.sections[k]))
            return false;
    return true;
}

// Writes the bank in the file grammar. A byte-order mark goes first because the reader drops
// one there: a first title that itself starts with those bytes then survives.
std::string Write(const CommentBank& bank) {
    std::string out = "\xEF\xBB\xBF";
    if (bank.header)
        out += "//" + *bank.header + "\r\n";
    for (std::size_t k = 0; k < bank.sections.size(); ++k) {
        const CommentSection& section = bank.sections[k];
        out += section.title + "\r\n";
        for (const std::string& comment : section.comments)
            out += comment + "\r\n";
        const bool last = k + 1 == bank.sections.size();
        if (!last)
            out += "\"\r\n";
        else if (bank.overflow)
            out += "\"\r\nmore\r\n";
        else
            out += "\r\n"; // the last line, which ends the section and is never a comment
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CommentBank bank = ParseCommentBank(bytes);

    FUZZ_CHECK(!bank.sections.empty());
    FUZZ_CHECK(bank.sections.size() <= static_cast<std::size_t>(kMaxSections));
    FUZZ_CHECK(!bank.overflow || bank.sections.size() == static_cast<std::size_t>(kMaxSections));
    if (bank.header)
        FUZZ_CHECK(Trimmed(*bank.header));
    std::size_t stored = 0;
    for (const CommentSection& section : bank.sections) {
        FUZZ_CHECK(Trimmed(section.title));
        for (const std::string& comment : section.comments) {
            FUZZ_CHECK(!comment.empty());
            FUZZ_CHECK(Trimmed(comment));
            FUZZ_CHECK(comment != "\"");
            stored += comment.size();
        }
        stored += section.title.size();
    }
    FUZZ_CHECK(stored <= size);

    const CommentBank again = ParseCommentBank(Write(bank));
    FUZZ_CHECK(SameBank(bank, again));

    // A UTF-16 bank becomes valid UTF-8 of at most 3 bytes for each 2 it had; others stay.
    const std::string decoded = BankBytesAsUtf8(std::string(bytes));
    const bool utf16 =
        size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    if (utf16) {
        FUZZ_CHECK(IsValidUtf8(decoded));
        FUZZ_CHECK(decoded.size() <= (size - 2) / 2 * 3);
    } else {
        FUZZ_CHECK(decoded == bytes);
    }
    return 0;
}
