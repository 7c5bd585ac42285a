// The worst slips of report season, looked for before a report is copied: another student's
// name, the student's own name missing, and pronouns of another gender.
#pragma once

#include "common/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class NameFindingKind { OtherStudent, NameMissing, OtherPronoun };

struct NameFinding {
    NameFindingKind kind = NameFindingKind::OtherStudent;
    // OtherStudent: the name as the report has it ("Ben" or "Ben Smith"); NameMissing: the
    // student's name; OtherPronoun: the pronoun in lower case.
    std::string word;
    // OtherStudent: the name as the class list holds it.
    std::string otherStudent;

    bool operator==(const NameFinding& o) const {
        return kind == o.kind && word == o.word && otherStudent == o.otherStudent;
    }
    bool operator!=(const NameFinding& o) const { return !(*this == o); }
};

// The findings for a report (UTF-8) written for studentName, in this order: other students in
// the order the report first mentions them, the missing name, pronouns in order of first use.
// Each name or pronoun is found once however often it appears.
std::vector<NameFinding> CheckNamesAndPronouns(std::string_view report,
                                               std::string_view studentName, Gender gender,
                                               const std::vector<std::string>& classNames);

// The names of a class that keeps each student's record: every form of every other student's
// name (each list's first form is the name the finding gives as theirs), and every form of the
// student's own.
struct ClassNames {
    std::vector<std::vector<std::string>> others;
    std::vector<std::string> own;
};

// The same against a class's records: a form of another student's name is reported unless it
// is also a form of the student's own; the name is missing when no form of it appears.
std::vector<NameFinding> CheckNamesAndPronouns(std::string_view report,
                                               std::string_view studentName, Gender gender,
                                               const ClassNames& names);

// One finding as a sentence: "Mentions Ben (another student)." "Uses 'his' (Amelia is Female)."
std::string DescribeNameFinding(const NameFinding& finding, std::string_view studentName,
                                Gender gender);

} // namespace quillon
