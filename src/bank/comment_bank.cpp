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

std::string BankBytesAsUtf8(std::string bytes) {
    const bool little = bytes.compare(0, 2, "\xFF\xFE") == 0;
    const bool big = bytes.compare(0, 2, "\xFE\xFF") == 0;
    if (!little && !big)
        return bytes;
    // An odd last byte is half a character cut off: there is nothing to show for it.
    return Utf16ToUtf8(std::string_view(bytes).substr(2), big);
}

std::string ReadCommentBankBytes(const std::string& path) {
    return BankBytesAsUtf8(ReadWholeFile(path, kMaxBankBytes));
}

CommentBank ReadCommentBank(const std::string& path) {
    return ParseCommentBank(ReadCommentBankBytes(path));
}

} // namespace quillon
