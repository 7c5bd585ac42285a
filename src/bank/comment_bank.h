// The comment bank file format: an optional "//" header line, then up to 15 sections, each a
// title line, comment lines and a closing line holding a single double quotation mark.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

inline constexpr int kMaxSections = 15;

// A bank is hand-written text; anything larger is not one, and would only exhaust memory.
inline constexpr std::size_t kMaxBankBytes = std::size_t{64} << 20;

template <typename Text> struct BasicCommentSection {
    Text title;
    std::vector<Text> comments; // trimmed, never empty
};

template <typename Text> struct BasicCommentBank {
    std::optional<Text> header;
    std::vector<BasicCommentSection<Text>> sections; // 1 to kMaxSections
    bool overflow = false;                           // more than kMaxSections sections were present
};

using CommentSection = BasicCommentSection<std::string>;
using CommentBank = BasicCommentBank<std::string>;

// The same content as pieces of the bytes it was read from, which must outlive it; reading a
// large bank this way copies nothing.
using CommentBankView = BasicCommentBank<std::string_view>;

// Any bytes give a bank; reading never fails on content.
CommentBankView ParseCommentBankView(std::string_view bytes);
CommentBank ParseCommentBank(std::string_view bytes);

// A bank saved as UTF-16 (it starts with a byte-order mark, little or big endian) turned into
// UTF-8 without the mark; any other bytes are returned as they are. An unpaired surrogate
// becomes U+FFFD; an odd last byte is dropped.
std::string BankBytesAsUtf8(std::string bytes);

// The bytes of a bank file as the grammar reads them (BankBytesAsUtf8); throws IoError when the
// file cannot be read, is not a regular file or is larger than kMaxBankBytes.
std::string ReadCommentBankBytes(const std::string& path);

// Reads the file and parses it; throws IoError when the file cannot be read.
CommentBank ReadCommentBank(const std::string& path);

} // namespace quillon
