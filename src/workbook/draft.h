// The report in progress, kept in the user's data folder so that a closed, killed or crashed
// Quillon can offer it back at the next start.
#pragma once

#include "workbook/student.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

struct DraftRecord {
    std::string name;
    GenderLetter gender = GenderLetter::Blank;
    std::string text;

    bool operator==(const DraftRecord& o) const {
        return name == o.name && gender == o.gender && text == o.text;
    }
};

// A first line that names the format, then each field as "key length", a line break, that
// many bytes and a line break, and "end" last: any bytes survive, and a cut-off record is
// recognised and refused.
std::string SerialiseDraft(const DraftRecord& draft);

// Nothing for bytes that are not a whole draft record. Fields of later versions are skipped.
std::optional<DraftRecord> ParseDraft(std::string_view bytes);

// Written atomically (a whole new record or the previous one), its folder made when missing.
void WriteDraft(const std::string& path, const DraftRecord& draft);

// Nothing when there is no draft or the file does not hold one; IoError when it cannot be read.
std::optional<DraftRecord> ReadDraft(const std::string& path);

// Removes the draft, leaving nothing to offer back; a missing draft is no error.
void DiscardDraft(const std::string& path);

} // namespace quillon
