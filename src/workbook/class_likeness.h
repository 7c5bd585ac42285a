// class_likeness: which of a class's reports read alike, names and pronouns aside (see
// compose/report_likeness.h for how alike is measured): the Class Reports window's "Closest"
// column, and the question Copy asks when the report is very like another student's copy.
#pragma once

#include "common/types.h"
#include "workbook/class_file.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct AlikeStudent {
    std::string name;
    int percent = 0;
};

// Every form of the student's name (full, first, preferred, surname) in one text, for
// ReportShingles to take each of its words out: a report may use any of them.
std::string NamesToTakeOut(const ClassMember& student);

// For each student in order, the other student whose report reads most like theirs; none when
// no other report shares any of its wording (an empty report shares none). theyWords: as
// ReportShingles takes them.
std::vector<std::optional<AlikeStudent>>
ClosestInClass(const std::vector<MemberReport>& reports,
               const std::vector<std::string>& theyWords = {});

// The student of `others` whose report reads most like `report` (written for studentName, which
// may hold several forms of the name),
// when it is at least `threshold` per cent alike; none below it, or with the threshold off.
std::optional<AlikeStudent> MostAlike(std::string_view report, std::string_view studentName,
                                      const std::vector<MemberReport>& others, int threshold,
                                      const std::vector<std::string>& theyWords = {});

} // namespace quillon
