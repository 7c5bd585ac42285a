// The comment bank file format: an optional "//" header line, then up to 15 sections, each a
// title line, comment lines and a closing line holding a single double quotation mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr int kMaxSections = 15;

struct CommentSection {
    std::string title;
    std::vector<std::string> comments; // trimmed, never empty
};

struct CommentBank {
    std::optional<std::string> header;
    std::vector<CommentSection> sections; // 1 to kMaxSections
    bool overflow = false; // more than kMaxSections sections were present
};

// Any bytes give a bank; reading never fails on content.
CommentBank ParseCommentBank(std::string_view bytes);

// Reads the file and parses it; throws IoError when the file cannot be read.
CommentBank ReadCommentBank(const std::string& path);

} // namespace quillon
