#include "compose/comment_use.h"

#include "compose/expand.h"

namespace quillon {

namespace {

bool WordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

std::string WithoutLeadingSpaces(std::string s) {
    std::size_t n = 0;
    while (n < s.size() && s[n] == ' ')
        ++n;
    return s.erase(0, n);
}

// The last place of one form that stands as whole words. Searched forwards: a forward search
// skips to each possible first byte at once, where a backward one compares at every place.
std::optional<ReportSpan> FindForm(std::string_view report, std::string_view form) {
    if (form.empty() || form.size() > report.size())
        return std::nullopt;
    const bool wordFirst = WordByte(form.front());
    const bool wordLast = WordByte(form.back());
    std::optional<ReportSpan> last;
    for (std::size_t at = report.find(form); at != std::string_view::npos;
         at = report.find(form, at + 1)) {
        const std::size_t end = at + form.size();
        const bool cutBefore = wordFirst && at > 0 && WordByte(report[at - 1]);
        const bool cutAfter = wordLast && end < report.size() && WordByte(report[end]);
        if (!cutBefore && !cutAfter)
            last = ReportSpan{at, end};
    }
    return last;
}

} // namespace

CommentForms FormsOf(std::string_view line, const CommentReader& reader) {
    CommentForms forms;
    // After a letter the expansion keeps the first letter as written and puts one space in front.
    std::string plain = ExpandShortcutsAfter(line, reader.name, reader.gender, reader.words,
                                             kExtraSpaceOff, false, 'a', reader.they);
    if (plain.size() <= 1)
        return forms;
    forms.plain = WithoutLeadingSpaces(plain.substr(1));
    forms.capital = WithoutLeadingSpaces(ExpandShortcutsAfter(
        line, reader.name, reader.gender, reader.words, kExtraSpaceOff, true, '\0', reader.they));
    return forms;
}

std::optional<ReportSpan> FindComment(std::string_view report, const CommentForms& forms) {
    const std::optional<ReportSpan> plain = FindForm(report, forms.plain);
    if (forms.capital == forms.plain)
        return plain;
    const std::optional<ReportSpan> capital = FindForm(report, forms.capital);
    if (!plain)
        return capital;
    if (!capital)
        return plain;
    return capital->begin > plain->begin ? capital : plain;
}

ReportSpan RemovalSpan(std::string_view report, ReportSpan comment) {
    ReportSpan span = comment;
    std::size_t before = span.begin;
    while (before > 0 && report[before - 1] == ' ')
        --before;
    span.begin = before;
    const bool startsLine = before == 0 || report[before - 1] == '\n';
    if (!startsLine)
        return span; // the joining spaces go with it; what follows keeps its own
    while (span.end < report.size() && report[span.end] == ' ')
        ++span.end;
    const bool endsLine = span.end == report.size() || report[span.end] == '\n';
    if (endsLine) {
        // A line of its own leaves no empty line behind.
        if (span.end < report.size())
            ++span.end;
        else if (span.begin > 0)
            --span.begin;
    }
    return span;
}

std::vector<int> CountClassUses(const std::vector<std::string>& lines,
                                const std::vector<UseStudent>& students, const ShortcutTable& words,
                                const TheyWords& they) {
    std::vector<int> counts(lines.size(), 0);
    for (const UseStudent& student : students) {
        if (student.report.empty() || student.gender == Gender::None)
            continue;
        const CommentReader reader{student.name, student.gender, words, they};
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (CommentInReport(student.report, FormsOf(lines[i], reader)))
                ++counts[i];
    }
    return counts;
}

} // namespace quillon
