/*
 * Searches a UTF-8 report for classmates' names, for the absence of the student's own name and for
 * pronouns that clash with the gender, and words the results. The overload taking a plain list
 * turns it into name forms and hands over to the one taking ClassNames, which first gathers the
 * byte spans of the student's own names, because the search for classmates skips matches inside
 * them. Findings are then appended in a fixed order: classmates, missing name, pronouns. Positions
 * are byte offsets, while word boundaries are decided on decoded code points.
 */
#include "compose/name_check.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quillon {

namespace {

using std::string_view;

// Neutral pronouns are in neither list, so "they" is not reported for any gender.
constexpr std::array<string_view, 4> kMalePronouns = {"he", "him", "his", "himself"};
constexpr std::array<string_view, 4> kFemalePronouns = {"she", "her", "hers", "herself"};

// Names that are also common words: at the start of a sentence the word is as likely as the
// name ("Will need to revise", "May find this hard"), so a name from this list is reported
// there only when it comes with a surname; anywhere else a capitalised match is reported.
constexpr string_view kNamesThatAreWords[] = {
    "amber",  "angel",    "april",  "art",     "ash",     "august", "autumn",  "bill",    "bob",
    "brook",  "carol",    "chance", "charity", "chase",   "cliff",  "crystal", "daisy",   "dawn",
    "dean",   "don",      "dot",    "drew",    "eve",     "faith",  "fern",    "frank",   "gene",
    "ginger", "glen",     "grace",  "guy",     "harmony", "hazel",  "heath",   "heather", "holly",
    "honey",  "hope",     "hunter", "iris",    "ivy",     "jack",   "jade",    "jay",     "joy",
    "june",   "lily",     "mark",   "may",     "melody",  "miles",  "misty",   "nick",    "olive",
    "pat",    "patience", "pearl",  "penny",   "poppy",   "ray",    "reed",    "rich",    "river",
    "rob",    "robin",    "rose",   "ruby",    "rusty",   "sandy",  "sky",     "star",    "storm",
    "sue",    "summer",   "sunny",  "violet",  "wade",    "will",   "willow",  "winter",
};

// ASCII only: bytes of multi-byte characters pass through unchanged, so "É" and "é" stay
// different.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameCaseless(string_view a, string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsNameThatIsWord(string_view name) {
    return std::any_of(std::begin(kNamesThatAreWords), std::end(kNamesThatAreWords),
                       [&](string_view w) { return SameCaseless(w, name); });
}

// Letters, digits and hyphens make words ("Mary-Jane" is one); apostrophes do not, so "Ben's"
// mentions Ben. Beyond ASCII everything but spaces and punctuation counts as a letter, a
// broken sequence too, so a name is never found inside a longer word.
bool IsWordCodePoint(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
               cp == '-' || cp == '_';
    if ((cp >= 0x80 && cp <= 0xBF) || cp == 0xD7 || cp == 0xF7) // Latin-1 spaces and signs
        return false;
    if (cp >= 0x2000 && cp <= 0x206F) // general punctuation: dashes, quotation marks, ellipsis
        return false;
    // CJK spaces and punctuation, such as the ideographic full stop U+3002, end a word too.
    return !(cp >= 0x3000 && cp <= 0x303F);
}

// The end of the text is a boundary. Where decoding gives a length of 0 the position counts as
// part of a word, so no match ends there.
bool WordCharAt(string_view s, std::size_t pos) {
    if (pos >= s.size())
        return false;
    const auto [cp, n] = DecodeUtf8At(s, pos);
    return n == 0 || IsWordCodePoint(cp);
}

bool WordCharBefore(string_view s, std::size_t pos) {
    if (pos == 0)
        return false;
    // Steps back over continuation bytes to the lead byte, at most four bytes before pos, the
    // longest UTF-8 sequence. For "é" (C3 A9) ending at pos 2, start goes from 1 to 0.
    std::size_t start = pos - 1;
    while (start > 0 && pos - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    const auto [cp, n] = DecodeUtf8At(s, start);
    // A sequence that does not end exactly at pos is broken and counts as a word character.
    return start + n != pos || IsWordCodePoint(cp);
}

bool WholeWordAt(string_view s, std::size_t pos, std::size_t length) {
    return !WordCharBefore(s, pos) && !WordCharAt(s, pos + length);
}

// Walks back over blanks, opening brackets and quotation marks to the character that decides. In
// "Good. (Will" it passes the bracket and the space and stops at the full stop, giving true; in
// "and Will" it stops at "d", giving false. Reaching the front of the text gives true.
bool AtSentenceStart(string_view s, std::size_t pos) {
    static constexpr string_view kOpeningQuotes[] = {"\xE2\x80\x9C", "\xE2\x80\x98"};
    while (pos > 0) {
        const char c = s[pos - 1];
        if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '(' || c == '[') {
            --pos;
            continue;
        }
        const auto quote =
            std::find_if(std::begin(kOpeningQuotes), std::end(kOpeningQuotes), [&](string_view q) {
                return pos >= q.size() && s.substr(pos - q.size(), q.size()) == q;
            });
        if (quote != std::end(kOpeningQuotes)) {
            pos -= quote->size();
            continue;
        }
        return c == '.' || c == '!' || c == '?' || c == '\n' || c == '\r';
    }
    return true;
}

using Span = std::pair<std::size_t, std::size_t>; // start, end

// Every whole-word occurrence of word, a to z compared without regard to case.
std::vector<Span> CaselessOccurrences(string_view text, string_view word) {
    std::vector<Span> spans;
    if (word.empty() || word.size() > text.size())
        return spans;
    for (std::size_t p = 0; p + word.size() <= text.size(); ++p)
        if (SameCaseless(text.substr(p, word.size()), word) && WholeWordAt(text, p, word.size()))
            spans.push_back({p, p + word.size()});
    return spans;
}

// Where the report first mentions name (exactly as written), outside the student's own name;
// npos when it does not.
std::size_t FirstMention(string_view report, string_view name, const std::vector<Span>& own) {
    const bool mayBeWord = name.find(' ') == string_view::npos && IsNameThatIsWord(name);
    // The search is case-sensitive, so "will" is no mention of Will. A rejected match does not end
    // it: in "Will try. Ask Will" the first is passed over and the second returned.
    for (std::size_t p = report.find(name); p != string_view::npos; p = report.find(name, p + 1)) {
        if (!WholeWordAt(report, p, name.size()))
            continue;
        const std::size_t end = p + name.size();
        // Inside the student's own name; one that holds the own name ("Ben Price" for Ben
        // Okafor) is another student's.
        if (std::any_of(own.begin(), own.end(),
                        [&](const Span& o) { return o.first <= p && end <= o.second; }))
            continue;
        if (mayBeWord && AtSentenceStart(report, p))
            continue;
        return p;
    }
    return string_view::npos;
}

// Gives the whole name when it has no blank. Callers trim first, since a leading blank would give
// an empty word.
string_view FirstWord(string_view name) {
    const auto blank = std::find_if(name.begin(), name.end(), IsBlank);
    return name.substr(0, static_cast<std::size_t>(blank - name.begin()));
}

} // namespace

std::vector<NameFinding> CheckNamesAndPronouns(string_view report, string_view studentName,
                                               Gender gender,
                                               const std::vector<std::string>& classNames) {
    // Each listed name by its whole and its first word.
    ClassNames names;
    names.others.reserve(classNames.size());
    for (const std::string& listed : classNames) {
        const string_view full = Trim(listed);
        if (full.empty())
            continue;
        std::vector<std::string>& forms = names.others.emplace_back();
        // The untrimmed entry goes first because the finding quotes the first form as the listed
        // name. "Ben Smith" becomes the forms "Ben Smith" and "Ben"; a single-word name has one
        // form.
        forms.push_back(listed);
        const string_view firstName = FirstWord(full);
        if (firstName.size() < full.size())
            forms.emplace_back(firstName);
    }
    return CheckNamesAndPronouns(report, studentName, gender, names);
}

std::vector<NameFinding> CheckNamesAndPronouns(string_view report, string_view studentName,
                                               Gender gender, const ClassNames& names) {
    const string_view name = Trim(studentName);
    const string_view first = FirstWord(name);
    // The order matters below: index 0 is the full name, 1 its first word, and the record's own
    // forms start at 2.
    std::vector<string_view> ownForms = {name, first};
    for (const std::string& form : names.own)
        if (!Trim(form).empty())
            ownForms.push_back(Trim(form));
    // A name of another student inside the student's own ("Anna" in "Anna Maria Lee") is the
    // student's own.
    std::vector<Span> own = CaselessOccurrences(report, name);
    for (std::size_t i = 2; i < ownForms.size(); ++i) {
        const std::vector<Span> spans = CaselessOccurrences(report, ownForms[i]);
        own.insert(own.end(), spans.begin(), spans.end());
    }
    // A form shared with the student is no evidence of a classmate. For Ben Okafor, "Ben" from Ben
    // Price is skipped, while "Ben Price" is still searched for.
    const auto isOwn = [&](string_view candidate) {
        return std::any_of(ownForms.begin(), ownForms.end(),
                           [&](string_view o) { return SameCaseless(candidate, o); });
    };

    // Paired with the byte offset of the mention, so that sorting gives the report's order rather
    // than the class's.
    std::vector<std::pair<std::size_t, NameFinding>> mentions;
    for (const std::vector<std::string>& forms : names.others) {
        if (forms.empty())
            continue;
        const std::string& listed = forms.front();
        // The fullest form where the report has it, else the shorter ones in turn.
        std::vector<string_view> fullestFirst(forms.begin(), forms.end());
        // Longest first in bytes, and the loop stops at the first form found: with "Ben Smith" in
        // the report, "Ben" is not looked up for that student. Forms of equal length keep their
        // given order.
        std::stable_sort(fullestFirst.begin(), fullestFirst.end(),
                         [](string_view a, string_view b) { return a.size() > b.size(); });
        for (const string_view form : fullestFirst) {
            const string_view candidate = Trim(form);
            if (candidate.empty() || isOwn(candidate))
                continue;
            const std::size_t at = FirstMention(report, candidate, own);
            if (at != string_view::npos) {
                mentions.push_back(
                    {at, {NameFindingKind::OtherStudent, std::string(candidate), listed}});
                break;
            }
        }
    }
    // Stable, so classmates found at the same offset stay in class order. Two called Ben, both
    // found as "Ben", then leave one finding, which names the one listed first.
    std::stable_sort(mentions.begin(), mentions.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<NameFinding> findings;
    for (auto& mention : mentions) {
        const std::string& word = mention.second.word;
        const bool seen = std::any_of(findings.begin(), findings.end(),
                                      [&](const NameFinding& f) { return f.word == word; });
        if (!seen)
            findings.push_back(std::move(mention.second));
    }

    // Begins at the first word: wherever the full name stands as a whole word its first word does
    // too, so searching for the full name would add nothing. Case is ignored, so "amelia" counts
    // as a mention.
    const bool anyOwnForm =
        std::any_of(ownForms.begin() + 1, ownForms.end(),
                    [&](string_view form) { return !CaselessOccurrences(report, form).empty(); });
    if (!first.empty() && !anyOwnForm)
        findings.push_back({NameFindingKind::NameMissing, std::string(name), {}});

    // They makes both lists wrong; None makes neither wrong and returns before the pronoun scan.
    const bool maleWrong = gender == Gender::Female || gender == Gender::They;
    const bool femaleWrong = gender == Gender::Male || gender == Gender::They;
    if (!maleWrong && !femaleWrong)
        return findings;
    const auto isWrong = [&](string_view word) {
        const auto same = [&](string_view p) { return SameCaseless(p, word); };
        return (maleWrong && std::any_of(kMalePronouns.begin(), kMalePronouns.end(), same)) ||
               (femaleWrong && std::any_of(kFemalePronouns.begin(), kFemalePronouns.end(), same));
    };
    // Repeats are looked for from here on, so a name finding spelled like a pronoun does not hide
    // the pronoun.
    const std::size_t pronounsFrom = findings.size();
    for (std::size_t i = 0; i < report.size();) {
        // A run must start at a word's first letter. In "x-his" the "h" follows a hyphen and is
        // passed over, and the letters after it follow a letter, so the rest goes too.
        if (!IsLowerAscii(Lower(report[i])) || WordCharBefore(report, i)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < report.size() && IsLowerAscii(Lower(report[j])))
            ++j;
        const string_view word = report.substr(i, j - i);
        i = j;
        // The "he" of "he's" is tested because an apostrophe ends a word; "he-man" and "her2" are
        // dropped.
        if (WordCharAt(report, j) || !isWrong(word))
            continue;
        std::string lower(word);
        std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
        const bool seen =
            std::any_of(findings.begin() + static_cast<std::ptrdiff_t>(pronounsFrom),
                        findings.end(), [&](const NameFinding& f) { return f.word == lower; });
        if (!seen)
            findings.push_back({NameFindingKind::OtherPronoun, std::move(lower), {}});
    }
    return findings;
}

std::string DescribeNameFinding(const NameFinding& finding, string_view studentName,
                                Gender gender) {
    switch (finding.kind) {
    case NameFindingKind::OtherStudent:
        return "Mentions " + finding.word + " (another student).";
    case NameFindingKind::NameMissing:
        return "Does not mention " + finding.word + ".";
    case NameFindingKind::OtherPronoun:
        break;
    }
    const string_view name = Trim(studentName);
    std::string who = name.empty() ? std::string("the student") : std::string(name);
    switch (gender) {
    case Gender::Male:
        who += " is Male";
        break;
    case Gender::Female:
        who += " is Female";
        break;
    case Gender::They:
        who += " uses they/them";
        break;
    case Gender::None:
        // Without a gender there is nothing to contrast the pronoun with, so the bracketed part is
        // left out.
        return "Uses '" + finding.word + "'.";
    }
    return "Uses '" + finding.word + "' (" + who + ").";
}

} // namespace quillon
