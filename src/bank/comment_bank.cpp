#include "bank/comment_bank.h"

#include "common/file_io.h"
#include "common/text.h"

#include <cstdint>

namespace quillon {

namespace {

bool IsSeparator(std::string_view trimmed) {
    return trimmed == "\"";
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

CommentBankView ParseCommentBankView(std::string_view bytes) {
    // Editors that save "UTF-8 with BOM" put these bytes first; they are not part of the text.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        bytes.remove_prefix(kUtf8Bom.size());

    CommentBankView bank;
    LineReader reader(bytes);

    std::string_view title = Trim(reader.ReadLine());
    if (title.substr(0, 2) == "//") {
        bank.header = Trim(title.substr(2));
        title = Trim(reader.ReadLine());
    }

    for (;;) {
        BasicCommentSection<std::string_view>& section = bank.sections.emplace_back();
        section.title = title;
        bool endedAtSeparator = false;
        for (;;) {
            const std::string_view line = Trim(reader.ReadLine());
            if (IsSeparator(line)) {
                endedAtSeparator = true;
                break;
            }
            // The line at which the file ends closes the section and is not a comment.
            if (reader.AtEnd())
                break;
            if (!line.empty())
                section.comments.push_back(line);
        }
        if (!endedAtSeparator)
            break;
        if (static_cast<int>(bank.sections.size()) == kMaxSections) {
            if (!reader.AtEnd())
                bank.overflow = !Trim(reader.ReadLine()).empty();
            break;
        }
        title = Trim(reader.ReadLine());
    }
    return bank;
}

CommentBank ParseCommentBank(std::string_view bytes) {
    const CommentBankView view = ParseCommentBankView(bytes);
    CommentBank bank;
    if (view.header)
        bank.header = std::string(*view.header);
    bank.overflow = view.overflow;
    bank.sections.reserve(view.sections.size());
    for (const BasicCommentSection<std::string_view>& from : view.sections) {
        CommentSection& to = bank.sections.emplace_back();
        to.title = std::string(from.title);
        to.comments.assign(from.comments.begin(), from.comments.end());
    }
    return bank;
}

namespace {

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

} // namespace

std::string BankBytesAsUtf8(std::string bytes) {
    const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0;
    const bool big = bytes.compare(0, 2, "\xFE\xFF") == 0;
    if (!little && !big)
        return bytes;
    const std::size_t n = bytes.size();
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return little ? (a | (b << 8)) : ((a << 8) | b);
    };
    std::string out;
    out.reserve(n / 2 * 3);
    std::size_t i = 2; // after the mark
    while (i + 1 < n) {
        const std::uint32_t u = unit(i);
        i += 2;
        std::uint32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            cp = kReplacement;
            if (i + 1 < n) {
                const std::uint32_t low = unit(i);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    // An odd last byte is half a character cut off: there is nothing to show for it.
    return out;
}

std::string ReadCommentBankBytes(const std::string& path) {
    return BankBytesAsUtf8(ReadWholeFile(path, kMaxBankBytes));
}

CommentBank ReadCommentBank(const std::string& path) {
    return ParseCommentBank(ReadCommentBankBytes(path));
}

} // namespace quillon
