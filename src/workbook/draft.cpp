/*
 * Turns a draft record into bytes and back, and keeps those bytes in one file. Writing runs from
 * the record through SerialiseDraft to an atomic file write; reading runs the other way through
 * ParseDraft, which eats its input from the front, line by line and value by value. Each value is
 * found by its byte count and not by searching, so a report may hold line breaks.
 */
#include "workbook/draft.h"

#include "common/file_io.h"
#include "common/io_error.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace quillon {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "Quillon draft ";
constexpr int kDraftVersion = 1;

void AppendField(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out.push_back(' ');
    out.append(std::to_string(value.size()));
    out.push_back('\n');
    out.append(value);
    out.push_back('\n');
}

// Takes the text up to the next line break, and the break.
std::optional<std::string_view> TakeLine(std::string_view& bytes) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    return line;
}

// Accepts plain decimal digits only: an empty string, a sign, a number too large for size_t or
// anything after the digits, as in "12x", gives nothing.
std::optional<std::size_t> ParseSize(std::string_view digits) {
    std::size_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

std::string SerialiseDraft(const DraftRecord& draft) {
    std::string out(kMagic);
    out.append(std::to_string(kDraftVersion));
    out.push_back('\n');
    AppendField(out, "name", draft.name);
    AppendField(out, "gender", GenderLetterText(draft.gender));
    AppendField(out, "text", draft.text);
    out.append("end\n");
    return out;
}

std::optional<DraftRecord> ParseDraft(std::string_view bytes) {
    const auto first = TakeLine(bytes);
    if (!first || first->substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    const auto version = ParseSize(first->substr(kMagic.size()));
    // A version above 1 is let through; the loop below steps over keys it does not know.
    if (!version || *version < 1)
        return std::nullopt;

    DraftRecord draft;
    while (const auto line = TakeLine(bytes)) {
        // Tested only where a field line is due, so a line "end" inside a report is not taken for
        // the closing one.
        if (*line == "end")
            return draft;
        const std::size_t space = line->find(' ');
        if (space == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = line->substr(0, space);
        const auto size = ParseSize(line->substr(space + 1));
        // The size must be smaller than what is left, because the value's own line break follows
        // it: with "Amy\n" left, 3 passes and 4 is refused. The test comes before the index and
        // keeps it in range.
        if (!size || *size >= bytes.size() || bytes[*size] != '\n')
            return std::nullopt;
        const std::string_view value = bytes.substr(0, *size);
        bytes.remove_prefix(*size + 1);
        if (key == "name") {
            draft.name = std::string(value);
        } else if (key == "text") {
            draft.text = std::string(value);
        } else if (key == "gender") {
            const auto letter = ParseGenderLetter(value);
            if (!letter)
                return std::nullopt;
            draft.gender = *letter;
        }
    }
    return std::nullopt; // cut off before "end"
}

void WriteDraft(const std::string& path, const DraftRecord& draft) {
    const fs::path folder = fs::u8path(path).parent_path();
    if (!folder.empty())
        MakeFolders(folder.u8string());
    WriteFileAtomically(path, SerialiseDraft(draft));
}

std::optional<DraftRecord> ReadDraft(const std::string& path) {
    if (!FileExists(path))
        return std::nullopt;
    return ParseDraft(ReadWholeFile(path));
}

void DiscardDraft(const std::string& path) {
    std::error_code ec;
    // Removing a missing file leaves ec clear, so only a real failure throws.
    fs::remove(fs::u8path(path), ec);
    if (ec)
        throw IoError(ec.message(), path);
}

} // namespace quillon
