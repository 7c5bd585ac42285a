/*
 * Compares reports by wording, as shingles built from each report with the words of the student's
 * own names and the given theyWords handed over to be left out. One function matches the reports
 * of a class against one another in a single call; the other holds one report against a list and
 * keeps the closest that reaches the threshold.
 */
#include "workbook/class_likeness.h"

#include "compose/report_likeness.h"

namespace quillon {

std::string NamesToTakeOut(const ClassMember& student) {
    std::string names;
    for (const std::string& form : NameForms(student.name, student.record)) {
        if (!names.empty())
            names += ' ';
        names += form;
    }
    return names.empty() ? student.name : names;
}

std::vector<std::optional<AlikeStudent>> ClosestInClass(const std::vector<MemberReport>& reports,
                                                        const std::vector<std::string>& theyWords) {
    std::vector<ReportShingles> shingles;
    shingles.reserve(reports.size());
    for (const MemberReport& r : reports)
        shingles.emplace_back(r.report.text, NamesToTakeOut(r.student), theyWords);
    const std::vector<ClosestReport> closest = ClosestReports(shingles);
    std::vector<std::optional<AlikeStudent>> out(reports.size());
    // closest runs parallel to reports, and its other is an index into the same vector. A report
    // without a match keeps its empty optional.
    for (std::size_t i = 0; i < reports.size(); ++i)
        if (closest[i].other != kNoReport)
            out[i] = AlikeStudent{reports[closest[i].other].student.name, closest[i].percent};
    return out;
}

std::optional<AlikeStudent> MostAlike(std::string_view report, std::string_view studentName,
                                      const std::vector<MemberReport>& others, int threshold,
                                      const std::vector<std::string>& theyWords) {
    if (threshold <= kAlikeOff)
        return std::nullopt;
    const ReportShingles mine(report, studentName, theyWords);
    std::optional<AlikeStudent> most;
    double best = 0;
    for (const MemberReport& other : others) {
        const double l =
            Likeness(mine, ReportShingles(other.report.text, NamesToTakeOut(other.student), theyWords));
        // The threshold is held against the per cent, but the best is chosen by the raw likeness,
        // so two reports showing the same per cent are still told apart. On an exact tie the
        // earlier student stays.
        if (LikenessPercent(l) >= threshold && (!most || l > best)) {
            best = l;
            most = AlikeStudent{other.student.name, LikenessPercent(l)};
        }
    }
    return most;
}

} // namespace quillon
