// A comment as it would read for the student being written about: the hover preview of the
// section views and the text of the search results.
#pragma once

#include "common/types.h"

#include <QString>

#include <optional>
#include <string>

namespace quillon {

// Everything the expansion reads besides the comment line.
struct StudentExpansion {
    QString name;
    Gender gender = Gender::None;
    ShortcutTable words = ShortcutTable::Defaults();
    TheyWords they;
    std::string extraSpace = kExtraSpaceOff;
    // The report the comment would join; its last character decides the first capital.
    bool reportEmpty = true;
    char lastChar = '\0';

    // A name (not only blanks) and a gender: what choosing a comment needs too.
    bool Complete() const;
    // The comment as ExpandShortcuts would append it, without the spaces that join it to the
    // report; nothing while the student is not Complete().
    std::optional<QString> Expand(const QString& line) const;
};

inline constexpr const char* kPreviewNeedsStudent = "Enter a name and gender to preview";

// The tooltip of a comment line: its expansion, or "Enter a name and gender to preview".
// Plain text; a very long comment is cut short.
QString PreviewText(const QString& line, const StudentExpansion& student);

} // namespace quillon
