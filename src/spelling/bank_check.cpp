/*
 * Checks a comment bank's bytes for unknown words and layout slips, and words each finding as a
 * line of text. The bank is parsed into views of the bytes, and LineTable finds a view's line by
 * its address, so the bytes must stay in place during the check. Titles and comments are read
 * first, then the bank's end, then the line lengths, so entries are not found in line order. One
 * CheckCommentBank hands batches to a callback; the other gathers them and sorts by line, the
 * order BankCheckPlace gives to a caller inserting batches itself.
 */
#include "spelling/bank_check.h"

#include "bank/comment_bank.h"
#include "common/text.h"
#include "spelling/speller.h"
#include "spelling/text_check.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace quillon {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kShortcutCharacters = "#~^*<>";
constexpr std::size_t kTitleCharacters = 60; // of a title repeated in every entry

bool IsBlankLine(std::string_view line) {
    return Trim(line).empty();
}

// The lines of the text as the bank grammar reads them, and the line that holds a piece of
// the text the grammar returned.
class LineTable {
  public:
    explicit LineTable(std::string_view text) : text_(text), lines_(SplitLines(text)) {}

    std::size_t Count() const { return lines_.size(); }
    std::string_view operator[](std::size_t i) const { return lines_[i]; }

    // Count() for a piece read after the end, which lies in no line.
    std::size_t IndexOf(std::string_view piece) const {
        const char* p = piece.data();
        // The standard function objects order unrelated pointers too, which the built-in operators
        // do not promise; p may point outside the text.
        const std::less_equal<const char*> le;
        if (!p || lines_.empty() || !le(text_.data(), p) || !le(p, text_.data() + text_.size()))
            return lines_.size();
        // The last line starting at or before p holds it. With lines starting at offsets 0, 10 and
        // 25, offset 12 gives an upper bound of 2 and so index 1. This needs the lines in text
        // order.
        const auto after = std::upper_bound(lines_.begin(), lines_.end(), p,
                                            [](const char* q, std::string_view line) {
                                                return std::less<const char*>()(q, line.data());
                                            });
        return after == lines_.begin() ? lines_.size()
                                       : static_cast<std::size_t>(after - lines_.begin()) - 1;
    }

  private:
    std::string_view text_;
    std::vector<std::string_view> lines_;
};

std::string ShortTitle(std::string_view title) {
    if (Utf8Length(title) <= kTitleCharacters)
        return std::string(title);
    std::size_t characters = 0;
    std::size_t i = 0;
    for (; i < title.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The loop stops on
        // the first byte of character 61, so 60 whole characters stay before the dots and none is
        // cut in half.
        if ((static_cast<unsigned char>(title[i]) & 0xC0) != 0x80 &&
            ++characters > kTitleCharacters)
            break;
    }
    return std::string(title.substr(0, i)) + "...";
}

// Each character is replaced by one space, never removed, so offsets found in the copy also fit
// the original text.
std::string WithoutShortcutCharacters(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (kShortcutCharacters.find(c) != std::string_view::npos)
            c = ' ';
    return out;
}

std::string WithThousands(std::size_t n) {
    std::string digits = std::to_string(n);
    // Works from the right, so the positions still to come do not shift: 1234567 becomes 1234,567
    // and then 1,234,567.
    for (std::size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, ",");
    return digits;
}

int LineNumber(std::size_t index) {
    return static_cast<int>(index + 1);
}

// Lines checked between two reports of progress: often enough for a bar that moves, rarely
// enough that the reports cost nothing beside the words.
constexpr std::size_t kLinesBetweenReports = 2000;

} // namespace

std::vector<BankCheckEntry> CheckCommentBank(std::string_view bytes, const Speller* speller,
                                             const ShortcutTable& shortcutWords) {
    std::vector<BankCheckEntry> entries;
    CheckCommentBank(bytes, speller, shortcutWords,
                     [&entries](std::vector<BankCheckEntry>& found, std::size_t, std::size_t) {
                         entries.insert(entries.end(), std::make_move_iterator(found.begin()),
                                        std::make_move_iterator(found.end()));
                         return true;
                     });
    // A stable sort keeps entries of one line in the order found, such as its unknown words before
    // its length.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const BankCheckEntry& a, const BankCheckEntry& b) { return a.line < b.line; });
    return entries;
}

std::size_t BankCheckPlace(const std::vector<int>& linesShown, const BankCheckEntry& entry) {
    return static_cast<std::size_t>(
        std::upper_bound(linesShown.begin(), linesShown.end(), entry.line) - linesShown.begin());
}

bool CheckCommentBank(std::string_view bytes, const Speller* speller,
                      const ShortcutTable& shortcutWords, const BankCheckProgress& progress) {
    const CommentBankView bank = ParseCommentBankView(bytes);
    std::string_view text = bytes;
    // Without this the mark would count as part of the first line. The shortened view still points
    // into the same bytes, as IndexOf needs.
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        text.remove_prefix(kUtf8Bom.size());
    const LineTable lines(text);
    const std::size_t n = lines.Count();

    const std::size_t sections = bank.sections.size();
    std::vector<std::size_t> titleLine(sections);
    for (std::size_t k = 0; k < sections; ++k)
        titleLine[k] = lines.IndexOf(bank.sections[k].title);

    // The grammar ends a section at the first closing line after its title, or at the end of
    // the file; the section a final closing line opens has nothing in it and is no slip.
    const std::size_t last = sections - 1;
    std::size_t closing = n;
    for (std::size_t i = titleLine[last] + 1; i < n; ++i) {
        if (Trim(lines[i]) == "\"") {
            closing = i;
            break;
        }
    }
    bool emptyEnd =
        closing == n && bank.sections[last].title.empty() && bank.sections[last].comments.empty();
    // Any text from the title's line on makes this a real section that lacks its closing line.
    for (std::size_t i = titleLine[last]; emptyEnd && i < n; ++i)
        emptyEnd = IsBlankLine(lines[i]);

    std::vector<BankCheckEntry> entries; // found since the last report
    std::size_t reportedAt = 0;
    const auto report = [&](std::size_t linesDone) {
        reportedAt = linesDone;
        const bool goOn = progress(entries, linesDone, n);
        // Cleared whether or not the callback took the entries, so none is reported twice and a
        // moved-from vector is in a known state again.
        entries.clear();
        return goOn;
    };
    // The reference points into entries and holds only until the next add or report, so callers
    // fill in the extra field at once. Sections count from 1 here; with 0 the title stays empty.
    const auto add = [&](BankProblem problem, std::size_t line,
                         std::size_t section) -> BankCheckEntry& {
        BankCheckEntry& e = entries.emplace_back();
        e.problem = problem;
        e.line = LineNumber(line);
        e.section = static_cast<int>(section);
        if (section > 0)
            e.title = ShortTitle(bank.sections[section - 1].title);
        return e;
    };

    NeverMarked skip;
    for (const std::string& word : shortcutWords.words)
        skip.Add(word);
    std::optional<CheckedWords> checked;
    if (speller)
        checked.emplace(*speller);
    const auto checkWords = [&](std::string_view piece, std::size_t line, std::size_t section) {
        if (!checked)
            return;
        // Misspellings are found in the copy with spaces, but the word is cut from the piece
        // itself, so it appears as written.
        for (const WordSpan& w : FindMisspellings(*checked, WithoutShortcutCharacters(piece), skip))
            add(BankProblem::UnknownWord, line, section).word = piece.substr(w.offset, w.length);
    };

    for (std::size_t k = 0; k < sections; ++k) {
        const auto& section = bank.sections[k];
        if (k == last && emptyEnd)
            break;
        if (section.title.empty())
            add(BankProblem::EmptyTitle, titleLine[k], k + 1);
        checkWords(section.title, titleLine[k], k + 1);
        for (const std::string_view comment : section.comments) {
            const std::size_t line = lines.IndexOf(comment);
            checkWords(comment, line, k + 1);
            // A piece that lies in no line has index n and tells nothing about progress. The first
            // report comes at the first comment on index 2000 or later, the next at least 2000
            // lines after that one.
            if (line < n && line >= reportedAt + kLinesBetweenReports && !report(line))
                return false;
        }
    }

    // The last line that can belong to a section: the closing line if there is one, otherwise the
    // end of the file.
    std::size_t lastRead = n == 0 ? 0 : n - 1;
    if (closing < n) {
        lastRead = closing;
        for (std::size_t i = closing + 1; i < n; ++i) {
            // The first line with text stands for all that follow; blank lines after the closing
            // line are no slip.
            if (!IsBlankLine(lines[i])) {
                add(BankProblem::TooManySections, i, 0);
                break;
            }
        }
    } else if (!emptyEnd) {
        BankCheckEntry& e = add(BankProblem::NoClosingLine, n - 1, sections);
        // A title on the last line is still read, so only text on a line after it counts as lost.
        e.lastLineLost = n - 1 > titleLine[last] && !IsBlankLine(lines[n - 1]);
    }

    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t characters = Utf8Length(lines[i]);
        if (characters <= kLongBankLine)
            continue;
        std::size_t section = 0;
        if (i <= lastRead) {
            const auto after = std::upper_bound(titleLine.begin(), titleLine.end(), i);
            section = static_cast<std::size_t>(after - titleLine.begin());
        }
        add(BankProblem::LongLine, i, section).characters = characters;
    }
    // Made even when no entries are waiting, so the caller sees all n lines done; a false answer
    // here still makes the result false.
    return report(n);
}

std::string FormatBankCheckEntry(const BankCheckEntry& entry) {
    std::string out = "Line " + std::to_string(entry.line);
    if (entry.section > 0) {
        out += ", section " + std::to_string(entry.section);
        if (!entry.title.empty())
            out += " \"" + entry.title + "\"";
    }
    out += ": ";
    switch (entry.problem) {
    case BankProblem::UnknownWord:
        out += "unknown word \"" + entry.word + "\"";
        break;
    case BankProblem::TooManySections:
        out += "more than fifteen sections; this line and the rest of the file are not read";
        break;
    case BankProblem::NoClosingLine:
        out += "the last section has no closing \" line";
        if (entry.lastLineLost)
            out += ", so this line is not read";
        break;
    case BankProblem::EmptyTitle:
        out += "the section has no title";
        break;
    case BankProblem::LongLine:
        out += "the line is " + WithThousands(entry.characters) + " characters long (more than " +
               WithThousands(kLongBankLine) + ")";
        break;
    }
    return out;
}

} // namespace quillon
