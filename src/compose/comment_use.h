// Whether a comment line is already in a report, where it stands, what taking it out removes,
// and how many of a class's reports use each line.
//
// A line is in a report when its expansion for the student occurs there as whole words. The
// expansion depends on the report in two ways only: its first letter is a capital at the start of
// the report, after a full stop or after a line break, and it is joined by one or two spaces. So
// the line is looked for in both forms, with and without that first capital, and without the
// joining spaces; a comment the teacher has since edited (a word changed) is no longer found.
#pragma once

#include "common/types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Everything the expansion reads besides the line and the report.
struct CommentReader {
    std::string name;
    Gender gender = Gender::None;
    ShortcutTable words = ShortcutTable::Defaults();
    TheyWords they;

    bool operator==(const CommentReader& o) const {
        return name == o.name && gender == o.gender && words == o.words && they == o.they;
    }
    bool operator!=(const CommentReader& o) const { return !(*this == o); }
};

// The two forms a line can take in a report, without the spaces in front: with its first letter
// as a capital, and as written. Both empty when the line adds nothing (a blank line, no gender).
struct CommentForms {
    std::string capital;
    std::string plain;

    bool Empty() const { return plain.empty(); }
};

CommentForms FormsOf(std::string_view line, const CommentReader& reader);

// Byte offsets into the report: [begin, end).
struct ReportSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The last place the comment stands in the report, as whole words (neither form found inside a
// longer word); nothing when it is not there.
std::optional<ReportSpan> FindComment(std::string_view report, const CommentForms& forms);
inline bool CommentInReport(std::string_view report, const CommentForms& forms) {
    return FindComment(report, forms).has_value();
}

// What taking the comment out removes so that the report reads as if it had never been added:
// the comment and the spaces that joined it to the text before, or, where it starts the report
// or a line, the spaces after it. A comment that was a line of its own takes one line break with
// it.
ReportSpan RemovalSpan(std::string_view report, ReportSpan comment);

// A student's saved report and who it is for.
struct UseStudent {
    std::string name;
    Gender gender = Gender::None;
    std::string report;
};

// For each line, how many of the students' reports hold it, each expanded for its own student.
std::vector<int> CountClassUses(const std::vector<std::string>& lines,
                                const std::vector<UseStudent>& students, const ShortcutTable& words,
                                const TheyWords& they);

} // namespace quillon
