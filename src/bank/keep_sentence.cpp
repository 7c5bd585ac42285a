#include "bank/keep_sentence.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quillon {

namespace {

using std::string_view;

constexpr string_view kCurlyApostrophe = "\xE2\x80\x99";

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsLowerWord(string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string LowerAscii(string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

// Punctuation beyond ASCII (dashes, quotation marks, the ellipsis: U+2000 to U+203F) ends a
// word; any other byte beyond ASCII is part of a letter.
bool IsPunctuationAt(string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t lead = i;
    if (c >= 0x80 && c < 0xC0) { // a continuation byte: its sequence starts before it
        while (lead > 0 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80)
            --lead;
    }
    return static_cast<unsigned char>(s[lead]) == 0xE2 && lead + 1 < s.size() &&
           static_cast<unsigned char>(s[lead + 1]) == 0x80;
}

bool IsWordByte(string_view s, std::size_t i) {
    const char c = s[i];
    if (static_cast<unsigned char>(c) >= 0x80)
        return !IsPunctuationAt(s, i);
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool WordStartsAt(string_view s, std::size_t i) {
    return i == 0 || !IsWordByte(s, i - 1);
}

std::size_t ApostropheAt(string_view s, std::size_t i) {
    if (i >= s.size())
        return 0;
    if (s[i] == '\'')
        return 1;
    return s.substr(i, kCurlyApostrophe.size()) == kCurlyApostrophe ? kCurlyApostrophe.size() : 0;
}

bool WordEndsAt(string_view s, std::size_t i) {
    return i >= s.size() || !IsWordByte(s, i);
}

// A word at i: its letters, up to what is not part of a word.
string_view WordAt(string_view s, std::size_t i) {
    std::size_t e = i;
    while (e < s.size() && IsWordByte(s, e))
        ++e;
    return s.substr(i, e - i);
}

string_view NextWord(string_view s, std::size_t i) {
    while (i < s.size() && s[i] == ' ')
        ++i;
    return i < s.size() && IsWordByte(s, i) ? WordAt(s, i) : string_view();
}

// After these a word that is both possessive and object ("her") is the object: "asked her to",
// "helps her feel", "thanks to her."
constexpr string_view kAfterObject[] = {
    "a",       "about",      "achieve", "after",   "again", "an",       "and",      "are",
    "as",      "at",         "be",     "because", "become", "been",    "before",  "but",
    "by",      "can",        "cope",   "could",   "develop", "down",   "during",  "feel",
    "flourish", "for",       "from",   "grow",    "had",    "has",     "have",    "if",
    "improve", "in",         "into",   "is",      "learn",  "may",     "might",   "more",
    "must",    "now",        "of",     "on",      "or",     "out",     "over",    "reach",
    "realise", "realize",    "relax",  "remember", "settle", "shine",  "should",  "since",
    "so",      "succeed",    "than",   "that",    "the",    "think",   "this",    "through",
    "to",      "too",        "understand", "until", "up",   "very",    "was",     "well",
    "were",    "when",       "while",  "will",    "with",   "would",
};

template <std::size_t N> bool In(string_view w, const string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), w) != std::end(list);
}

// Possessive (`~`) before a word that can follow one, object (`*`) otherwise.
char PossessiveOrObject(string_view s, std::size_t after) {
    const std::string next = LowerAscii(NextWord(s, after));
    return next.empty() || In(next, kAfterObject) ? '*' : '~';
}

struct Phrase {
    std::string text; // lower case
    std::string stands; // the shortcut characters it may stand for, or "*self"
};

std::vector<Phrase> PhrasesFor(const SentenceStudent& student) {
    std::vector<Phrase> out;
    const auto add = [&out](const std::string& word, const std::string& stands) {
        const std::string lower = LowerAscii(word);
        // A word that is its own shortcut character, or has no letters, stands for nothing.
        if (lower.empty() || !std::any_of(lower.begin(), lower.end(), IsAsciiLetter))
            return;
        for (Phrase& p : out) {
            if (p.text == lower) {
                if (p.stands.find(stands) == std::string::npos && stands.size() == 1 &&
                    p.stands.size() < 5)
                    p.stands += stands;
                return;
            }
        }
        out.push_back({lower, stands});
    };
    const ShortcutTable& w = student.words;
    const auto gendered = [&](bool male) {
        for (std::size_t i = 0; i < kShortcutChars.size(); ++i)
            add(male ? w.Male(i) : w.Female(i), std::string(1, kShortcutChars[i]));
        add((male ? w.Male(2) : w.Female(2)) + "self", "*self");
    };
    switch (student.gender) {
    case Gender::Male:
        gendered(true);
        break;
    case Gender::Female:
        gendered(false);
        break;
    case Gender::None:
        gendered(true);
        gendered(false);
        break;
    case Gender::They:
        add(student.they.their, "~");
        add(student.they.they, "^");
        add(student.they.them, "*");
        add(student.they.them + "selves", "*self");
        add(student.they.them + "self", "*self");
        break;
    }
    // The longest first, so "herself" is taken before "her".
    std::stable_sort(out.begin(), out.end(), [](const Phrase& a, const Phrase& b) {
        return a.text.size() > b.text.size();
    });
    return out;
}

std::vector<std::string> NameForms(string_view name, const std::vector<std::string>& others) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == ' ' || c == '\t') {
            if (!part.empty())
                parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    std::vector<std::string> forms;
    if (!parts.empty()) {
        std::string whole;
        for (const std::string& p : parts)
            whole += (whole.empty() ? "" : " ") + p;
        forms.push_back(whole);
        if (parts.size() > 1) {
            forms.push_back(parts.front() + " " + parts.back());
            forms.push_back(parts.front());
            forms.push_back(parts.back());
        }
    }
    for (const std::string& other : others)
        if (!other.empty())
            forms.push_back(other);
    // Longest first, so that "Ben Okafor" is taken whole before "Ben" is.
    std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

bool MatchesAt(string_view s, std::size_t i, string_view lowerPhrase) {
    if (s.size() - i < lowerPhrase.size())
        return false;
    for (std::size_t k = 0; k < lowerPhrase.size(); ++k)
        if (Lower(s[i + k]) != lowerPhrase[k])
            return false;
    return WordEndsAt(s, i + lowerPhrase.size());
}

// The words and shortcut characters put in.
std::string ReplaceWords(string_view s, const std::vector<std::string>& names,
                         const std::vector<Phrase>& phrases) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (!IsWordByte(s, i) || !WordStartsAt(s, i)) {
            out += s[i++];
            continue;
        }
        bool done = false;
        for (const std::string& name : names) {
            if (s.compare(i, name.size(), name) != 0 || !WordEndsAt(s, i + name.size()))
                continue;
            out += '#';
            i += name.size();
            // "James' book" reads "#'s book", which is right for any name.
            const std::size_t a = ApostropheAt(s, i);
            const char lastLetter = Lower(name.back());
            if (a && lastLetter == 's' && (i + a >= s.size() || !IsAsciiLetter(s[i + a]))) {
                out.append(s.substr(i, a));
                out += 's';
                i += a;
            }
            done = true;
            break;
        }
        for (std::size_t p = 0; !done && p < phrases.size(); ++p) {
            const Phrase& phrase = phrases[p];
            if (!MatchesAt(s, i, phrase.text))
                continue;
            const std::size_t after = i + phrase.text.size();
            if (phrase.stands.size() == 1 || phrase.stands == "*self") {
                out += phrase.stands;
            } else if (phrase.stands.find('~') != std::string::npos &&
                       phrase.stands.find('*') != std::string::npos) {
                out += PossessiveOrObject(s, after);
            } else {
                out += phrase.stands[0];
            }
            i = after;
            done = true;
        }
        if (!done) {
            const string_view word = WordAt(s, i);
            out.append(word);
            i += word.size();
        }
    }
    return out;
}

// The he/she form of a verb as English spells it: "tries", "watches", "is".
std::string HeForm(string_view word) {
    static constexpr std::array<std::pair<string_view, string_view>, 8> kIrregular = {{
        {"are", "is"},
        {"were", "was"},
        {"have", "has"},
        {"do", "does"},
        {"aren", "isn"},
        {"weren", "wasn"},
        {"haven", "hasn"},
        {"don", "doesn"},
    }};
    for (const auto& [they, he] : kIrregular)
        if (word == they)
            return std::string(he);
    const auto endsWith = [word](string_view end) {
        return word.size() > end.size() && word.substr(word.size() - end.size()) == end;
    };
    const bool vowelBeforeY = word.size() > 1 && std::string_view("aeiou").find(word[word.size() - 2]) !=
                                                     std::string_view::npos;
    if (endsWith("y") && !vowelBeforeY)
        return std::string(word.substr(0, word.size() - 1)) + "ies";
    for (const string_view end : {"s", "x", "z", "ch", "sh", "o"})
        if (endsWith(end))
            return std::string(word) + "es";
    return std::string(word) + "s";
}

// The line with its verbs in the form that the agreement turns back into the sentence as
// written: a word is put in its he/she form, and "^'re" and "^'ve" back to "^'s", where the
// agreement undoes the change and nothing else. From the end, so a verb already put back shows
// a word before it (an adverb) in the same form to be no verb.
std::string UndoTheyAgreement(std::string line,
                              const std::function<std::string(std::string_view)>& agree) {
    // The sentence as the expansion writes it from the line as it stands ("*self" becomes
    // "*selves"); every change must leave it so.
    const std::string target = agree(line);
    struct Place {
        std::size_t at;
        std::size_t length;
        std::string form;
    };
    std::vector<Place> places;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '^') {
            const std::size_t a = ApostropheAt(line, i + 1);
            const std::size_t at = i + 1 + a;
            if (a && (line.compare(at, 2, "re") == 0 || line.compare(at, 2, "ve") == 0) &&
                WordEndsAt(line, at + 2))
                places.push_back({at, 2, "s"});
            continue;
        }
        if (!IsAsciiLetter(line[i]) || !WordStartsAt(line, i))
            continue;
        std::size_t e = i;
        while (e < line.size() && IsAsciiLetter(line[e]))
            ++e;
        const string_view word = string_view(line).substr(i, e - i);
        if (IsLowerWord(word))
            places.push_back({i, word.size(), HeForm(word)});
        i = e - 1;
    }
    for (auto p = places.rbegin(); p != places.rend(); ++p) {
        std::string tried = line;
        tried.replace(p->at, p->length, p->form);
        if (agree(tried) == target)
            line = std::move(tried);
    }
    return line;
}

bool IsSentenceEnd(char c) {
    return c == '.' || c == '!' || c == '?';
}

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Closing quotation marks and brackets that belong to the sentence before them.
std::size_t CloserAt(string_view s, std::size_t i) {
    if (i >= s.size())
        return 0;
    if (s[i] == '"' || s[i] == '\'' || s[i] == ')' || s[i] == ']')
        return 1;
    if (s.compare(i, 3, "\xE2\x80\x9D") == 0 || s.compare(i, 3, "\xE2\x80\x99") == 0)
        return 3;
    return 0;
}

// The end of a sentence whose mark is at i: just after the mark and its closers, when a blank
// or the end of the text follows; 0 when the mark ends no sentence ("3.5", "e.g.x").
std::size_t SentenceEndAfter(string_view s, std::size_t i) {
    std::size_t e = i + 1;
    while (std::size_t c = CloserAt(s, e))
        e += c;
    return e >= s.size() || IsBlankByte(s[e]) ? e : 0;
}

// The sentence the byte at `at` is in (see SentenceAt).
TextSpan SpanAround(string_view text, std::size_t at) {
    std::size_t begin = at;
    while (begin > 0) {
        const char c = text[begin - 1];
        if (c == '\n' || c == '\r')
            break;
        if (IsSentenceEnd(c)) {
            const std::size_t e = SentenceEndAfter(text, begin - 1);
            if (e != 0 && e <= at) {
                begin = e;
                break;
            }
        }
        --begin;
    }
    std::size_t end = at;
    while (end < text.size()) {
        const char c = text[end];
        if (c == '\n' || c == '\r')
            break;
        if (IsSentenceEnd(c)) {
            if (const std::size_t e = SentenceEndAfter(text, end)) {
                end = e;
                break;
            }
        }
        ++end;
    }
    while (begin < end && IsBlankByte(text[begin]))
        ++begin;
    while (end > begin && IsBlankByte(text[end - 1]))
        --end;
    return {begin, end};
}

} // namespace

std::string GeneraliseSentence(std::string_view sentence, const SentenceStudent& student) {
    std::string line = ReplaceWords(sentence, NameForms(student.name, student.otherNames), PhrasesFor(student));
    if (student.gender == Gender::They && student.theyAgreement)
        line = UndoTheyAgreement(std::move(line), student.theyAgreement);
    return line;
}

TextSpan SentenceAt(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    // Just after a sentence's mark and its closers: that sentence.
    std::size_t mark = at;
    while (mark > 0 && at - mark < 8 && CloserAt(text, mark - 1))
        --mark;
    if (mark > 0 && IsSentenceEnd(text[mark - 1]) && SentenceEndAfter(text, mark - 1) == at)
        return SpanAround(text, mark - 1);
    TextSpan span = SpanAround(text, at);
    if (span.begin == span.end) {
        // In the blanks after a sentence, with nothing after them: the sentence before.
        std::size_t back = at;
        while (back > 0 && IsBlankByte(text[back - 1]))
            --back;
        if (back > 0 && back < at)
            span = SpanAround(text, back - 1);
    }
    return span;
}

} // namespace quillon
