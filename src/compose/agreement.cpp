#include "compose/agreement.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace quillon {

namespace {

using std::string_view;

// How many adverbs may stand between the subject and its verb ("^ still very often forgets").
constexpr int kMaxAdverbs = 3;

constexpr string_view kCurlyApostrophe = "\xE2\x80\x99";

constexpr std::array<std::pair<string_view, string_view>, 7> kIrregular = {{
    {"is", "are"},
    {"was", "were"},
    {"has", "have"},
    {"does", "do"},
    {"focuses", "focus"},
    {"quizzes", "quiz"},
    {"aches", "ache"},
}};

// The stems of the negatives that change: "isn't" -> "aren't". Others ("can't", "didn't") agree
// with any subject already.
constexpr std::array<std::pair<string_view, string_view>, 4> kNegatives = {{
    {"isn", "aren"},
    {"wasn", "weren"},
    {"hasn", "haven"},
    {"doesn", "don"},
}};

// Words ending in -s that follow a subject without being its verb.
constexpr string_view kNotVerbs[] = {
    "afterwards", "always",   "backwards", "besides",  "downstairs", "downwards",  "forwards",
    "hers",       "indoors",  "its",       "lots",     "maths",      "news",       "nowadays",
    "ones",       "others",   "ours",      "outdoors", "overseas",   "ourselves",  "perhaps",
    "series",     "sideways", "sometimes", "species",  "theirs",     "themselves", "towards",
    "upstairs",   "upwards",  "yes",       "yours",    "yourselves",
};

// Adverbs that may come between the subject and its verb, besides the words in -ly.
constexpr string_view kAdverbs[] = {
    "again",     "almost", "already", "also", "always",    "even",    "ever",  "however", "just",
    "much",      "never",  "not",     "now",  "often",     "perhaps", "quite", "rather",  "seldom",
    "sometimes", "soon",   "still",   "then", "therefore", "thus",    "very",
};

// Verbs ending in -ly, which are never taken for adverbs.
constexpr string_view kLyVerbs[] = {"ally",  "apply",    "bully", "comply", "fly",    "imply",
                                    "rally", "multiply", "rely",  "reply",  "supply", "tally"};

// Adverbs that may follow a verb before another verb joins it ("reads well and writes").
constexpr string_view kMannerAdverbs[] = {"again", "alone",    "fast", "hard",
                                          "too",   "together", "well"};

// Participles after which "^'s" stands for "has": "he's been" -> "they've been". Words in -ed
// that more often describe ("he's determined", "she's interested") are left out, so those read
// "they're".
constexpr string_view kParticiples[] = {
    "achieved",     "adapted",   "attended",   "become",    "been",         "begun",
    "behaved",      "benefited", "benefitted", "blossomed", "brought",      "built",
    "caught",       "changed",   "chosen",     "come",      "completed",    "continued",
    "contributed",  "coped",     "created",    "dealt",     "demonstrated", "developed",
    "displayed",    "done",      "drawn",      "earned",    "embraced",     "enjoyed",
    "excelled",     "failed",    "fallen",     "felt",      "finished",     "flourished",
    "forgotten",    "found",     "gained",     "given",     "gone",         "got",
    "gotten",       "grasped",   "grown",      "had",       "handed",       "heard",
    "held",         "improved",  "kept",       "known",     "learned",      "learnt",
    "led",          "left",      "listened",   "lost",      "made",         "managed",
    "mastered",     "matured",   "met",        "missed",    "moved",        "paid",
    "participated", "passed",    "performed",  "produced",  "progressed",   "proved",
    "proven",       "put",       "reached",    "read",      "remained",     "responded",
    "risen",        "run",       "said",       "seen",      "sent",         "settled",
    "shone",        "shown",     "spent",      "spoken",    "started",      "struggled",
    "submitted",    "succeeded", "tackled",    "taken",     "taught",       "thought",
    "told",         "tried",     "understood", "used",      "won",          "worked",
    "written",
};

// Verbs that may join the first one ("^ listens and contributes"). After "and" a plural noun
// is as likely as a verb ("^ listens and others follow"), so only verbs known here agree there.
constexpr string_view kKnownVerbs[] = {
    "accept",      "achieve",     "act",        "adapt",     "answer",      "apply",
    "approach",    "argue",       "arrive",     "ask",       "attempt",     "attend",
    "behave",      "benefit",     "bring",      "build",     "calculate",   "care",
    "carry",       "catch",       "challenge",  "chat",      "check",       "choose",
    "collaborate", "communicate", "complain",   "complete",  "concentrate", "consider",
    "contribute",  "cooperate",   "cope",       "copy",      "correct",     "create",
    "deal",        "demonstrate", "describe",   "design",    "develop",     "discuss",
    "display",     "disrupt",     "do",         "draw",      "encourage",   "enjoy",
    "ensure",      "excel",       "experiment", "explain",   "explore",     "express",
    "fail",        "feel",        "find",       "finish",    "fix",         "focus",
    "follow",      "forget",      "get",        "give",      "go",          "grasp",
    "grow",        "hand",        "handle",     "help",      "hesitate",    "hold",
    "identify",    "improve",     "inspire",    "interact",  "interrupt",   "join",
    "keep",        "know",        "lack",       "laugh",     "lead",        "learn",
    "leave",       "like",        "listen",     "look",      "lose",        "love",
    "make",        "manage",      "mean",       "meet",      "miss",        "motivate",
    "need",        "notice",      "observe",    "offer",     "organise",    "organize",
    "paint",       "participate", "pay",        "perform",   "persevere",   "persist",
    "plan",        "play",        "practice",   "practise",  "prefer",      "prepare",
    "present",     "produce",     "progress",   "provide",   "pursue",      "put",
    "read",        "realise",     "realize",    "recognise", "recognize",   "reflect",
    "relate",      "relish",      "rely",       "remain",    "remember",    "remind",
    "research",    "respect",     "respond",    "review",    "revise",      "rush",
    "say",         "search",      "see",        "seek",      "seem",        "select",
    "set",         "settle",      "share",      "shine",     "show",        "sing",
    "sit",         "smile",       "solve",      "speak",     "spell",       "spend",
    "stand",       "start",       "stay",       "stop",      "strive",      "struggle",
    "study",       "submit",      "succeed",    "suggest",   "support",     "tackle",
    "take",        "talk",        "teach",      "tell",      "tend",        "thank",
    "think",       "thrive",      "tidy",       "train",     "treat",       "try",
    "understand",  "use",         "value",      "volunteer", "wait",        "want",
    "watch",       "welcome",     "wish",       "wonder",    "work",        "worry",
    "write",
};

// Known verbs whose -s form is as often a plural noun: "films and plays", "ideas and plans".
constexpr string_view kAlsoNouns[] = {
    "act",   "answer",    "approach", "attempt", "care",       "challenge", "chat",     "check",
    "copy",  "design",    "display",  "draw",    "experiment", "find",      "hand",     "help",
    "hold",  "laugh",     "leave",    "look",    "love",       "need",      "offer",    "paint",
    "pay",   "plan",      "play",     "present", "progress",   "reflect",   "research", "review",
    "rush",  "search",    "set",      "share",   "show",       "smile",     "spell",    "stand",
    "start", "struggle",  "study",    "support", "talk",       "thank",     "treat",    "use",
    "value", "volunteer", "wait",     "welcome", "wish",       "work",      "worry",
};

// Words that follow a plural noun rather than a verb: "^ has ideas and plans for the future".
constexpr string_view kAfterNouns[] = {"about", "and",  "at",    "but",  "by",   "during", "for",
                                       "from",  "in",   "into",  "like", "of",   "on",     "or",
                                       "over",  "than", "which", "who",  "with", "without"};

// Words that start a clause with a subject of its own, where the search for joined verbs ends.
constexpr string_view kClauseWords[] = {
    "although", "because", "everyone", "he",    "how",   "i",        "if",    "it",      "she",
    "since",    "than",    "that",     "there", "these", "they",     "this",  "those",   "though",
    "unless",   "until",   "we",       "what",  "when",  "whenever", "where", "whereas", "whether",
    "which",    "while",   "whilst",   "who",   "whom",  "whose",    "why",   "you",
};

template <std::size_t N> bool In(string_view word, const string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

bool EndsWith(string_view s, string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsLetter(char c) {
    return IsLower(c) || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAdverb(string_view word) {
    return In(word, kAdverbs) || (word.size() >= 4 && EndsWith(word, "ly") && !In(word, kLyVerbs));
}

bool IsMannerAdverb(string_view word) {
    return In(word, kMannerAdverbs) || IsAdverb(word);
}

// The bytes of an apostrophe (' or the typographic one) at pos; 0 when there is none.
std::size_t ApostropheAt(string_view s, std::size_t pos) {
    if (pos >= s.size())
        return 0;
    if (s[pos] == '\'')
        return 1;
    return s.substr(pos, kCurlyApostrophe.size()) == kCurlyApostrophe ? kCurlyApostrophe.size() : 0;
}

// Whether a word may end just before pos. An apostrophe that goes on into letters ("Sam's"),
// a hyphen, a digit, or a byte of a letter beyond ASCII continue the word; so nothing is
// changed in words that are only partly read.
bool WordEndsAt(string_view s, std::size_t pos) {
    if (pos >= s.size())
        return true;
    if (const std::size_t a = ApostropheAt(s, pos))
        return pos + a >= s.size() || !IsLetter(s[pos + a]);
    const auto c = static_cast<unsigned char>(s[pos]);
    if (c >= 0x80) // dashes, quotation marks and the ellipsis (U+2000 to U+203F) end a word
        return c == 0xE2 && pos + 1 < s.size() && static_cast<unsigned char>(s[pos + 1]) == 0x80;
    return !IsLetter(s[pos]) && !IsDigit(s[pos]) && s[pos] != '-' && s[pos] != '_';
}

std::size_t SkipSpaces(string_view s, std::size_t pos) {
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    return pos;
}

// A word of lower-case letters at pos, its parts perhaps joined by hyphens ("co-operates"), or
// the stem of a negative ("isn" of "isn't"); a word in capitals or run into more letters or
// digits is none.
struct Word {
    string_view text;  // empty: no word here
    std::size_t end{}; // just after the whole word, "n't" included
    bool negative = false;
};

Word ReadWord(string_view s, std::size_t pos) {
    std::size_t e = pos;
    while (e < s.size() && IsLower(s[e]))
        ++e;
    if (e == pos)
        return {};
    while (e + 1 < s.size() && s[e] == '-' && IsLower(s[e + 1])) {
        e += 2;
        while (e < s.size() && IsLower(s[e]))
            ++e;
    }
    if (s[e - 1] == 'n') {
        const std::size_t a = ApostropheAt(s, e);
        if (a && e + a < s.size() && s[e + a] == 't' && WordEndsAt(s, e + a + 1))
            return {s.substr(pos, e - pos), e + a + 1, true};
    }
    if (!WordEndsAt(s, e))
        return {};
    return {s.substr(pos, e - pos), e, false};
}

// The agreeing form of a word whose last part is the verb: "double-checks" -> "double-check".
std::optional<std::string> VerbForm(string_view word) {
    const std::size_t hyphen = word.rfind('-');
    if (hyphen == string_view::npos)
        return TheyVerbForm(word);
    std::optional<std::string> last = TheyVerbForm(word.substr(hyphen + 1));
    if (last)
        last->insert(0, word.substr(0, hyphen + 1));
    return last;
}

std::optional<string_view> NegativeForm(string_view stem) {
    for (const auto& [he, they] : kNegatives)
        if (stem == he)
            return they;
    return std::nullopt;
}

struct Edit {
    std::size_t pos;
    std::size_t length;
    std::string with;
};

// The word after pos once spaces and up to kMaxAdverbs adverbs are passed.
string_view WordAfterAdverbs(string_view s, std::size_t pos) {
    pos = SkipSpaces(s, pos);
    for (int adverbs = 0;; ++adverbs) {
        const Word w = ReadWord(s, pos);
        if (w.text.empty() || w.negative || adverbs == kMaxAdverbs || !IsAdverb(w.text))
            return w.negative ? string_view() : w.text;
        const std::size_t next = SkipSpaces(s, w.end);
        if (next == w.end)
            return {};
        pos = next;
    }
}

// Whether the word ending at pos reads as a plural noun by what follows it: the end of the
// clause, a comma, or a word that follows nouns ("and plans for", "and challenges.").
bool FollowedAsNoun(string_view s, std::size_t pos) {
    const std::size_t t = SkipSpaces(s, pos);
    if (t >= s.size())
        return true;
    const Word w = ReadWord(s, t);
    if (!w.text.empty())
        return In(w.text, kAfterNouns);
    return s[t] != '~' && s[t] != '*' && s[t] != '#' && s[t] != '<' && s[t] != '>' &&
           !IsLetter(s[t]);
}

// A verb joined to an earlier one at pos, past up to kMaxAdverbs adverbs ("and also helps"):
// its edit is added and its end returned. Right after the earlier verb every verb it knows
// joins ("^ plans and experiments"). Further on, after an object, a word that is as often a
// plural noun joins only after an adverb or where what follows does not read as after a noun:
// "^ likes music and plays the violin", but "^ enjoys puzzles and challenges".
std::optional<std::size_t> AgreeJoinedVerb(string_view s, std::size_t pos, bool close,
                                           std::vector<Edit>& edits) {
    for (int adverbs = 0;; ++adverbs) {
        const Word w = ReadWord(s, pos);
        if (w.text.empty())
            return std::nullopt;
        if (w.negative) {
            const auto form = NegativeForm(w.text);
            if (!form)
                return std::nullopt;
            edits.push_back({pos, w.text.size(), std::string(*form)});
            return w.end;
        }
        if (std::optional<std::string> form = VerbForm(w.text)) {
            const string_view last = w.text.substr(w.text.rfind('-') + 1);
            const string_view base = string_view(*form).substr(form->rfind('-') + 1);
            const bool irregular = std::any_of(kIrregular.begin(), kIrregular.end(),
                                               [&](const auto& e) { return e.first == last; });
            if (!irregular && !In(base, kKnownVerbs))
                return std::nullopt;
            if (!irregular && !close && adverbs == 0 && In(base, kAlsoNouns) &&
                FollowedAsNoun(s, w.end))
                return std::nullopt;
            edits.push_back({pos, w.text.size(), std::move(*form)});
            return w.end;
        }
        if (adverbs == kMaxAdverbs || !IsAdverb(w.text))
            return std::nullopt;
        const std::size_t next = SkipSpaces(s, w.end);
        if (next == w.end)
            return std::nullopt;
        pos = next;
    }
}

// Characters that end the clause of a subject; `^` starts a clause of its own.
bool EndsClause(string_view s, std::size_t pos) {
    static constexpr string_view kMarks = ".;:!?()[]\"^";
    if (kMarks.find(s[pos]) != string_view::npos)
        return true;
    // Dashes and quotation marks beyond ASCII (U+2013 to U+201F), but for the apostrophe.
    if (s.compare(pos, 2, "\xE2\x80") != 0 || pos + 2 >= s.size())
        return false;
    const auto c = static_cast<unsigned char>(s[pos + 2]);
    return c >= 0x93 && c <= 0x9F && c != 0x99;
}

// Verbs that share the subject of the verb ending at pos agree as well: those joined by "and",
// "but", "or" or a comma ("^ reads widely, writes well and listens"), and those joined by "and",
// "but" or "or" after an object ("^ has settled in and is popular"). The search ends with the
// clause: at punctuation, another `^`, or a word that starts a clause with a subject of its own
// ("^ sits with Sam, who is kind and is ...").
void AgreeJoinedVerbs(string_view s, std::size_t pos, std::vector<Edit>& edits) {
    bool close = true; // nothing but a manner adverb since the last verb
    bool manner = false;
    std::size_t p = pos;
    for (;;) {
        const std::size_t t = SkipSpaces(s, p);
        if (t >= s.size() || EndsClause(s, t))
            return;
        if (s[t] == ',') {
            const std::size_t u = SkipSpaces(s, t + 1);
            if (close && u > t + 1) {
                if (const auto end = AgreeJoinedVerb(s, u, true, edits)) {
                    p = *end;
                    manner = false;
                    continue;
                }
            }
            p = t + 1;
            continue;
        }
        const Word w = ReadWord(s, t);
        if (w.text.empty()) {
            // A name, a number, a shortcut: passed over as one piece of the clause.
            std::size_t e = t + 1;
            while (e < s.size() && s[e] != ' ' && s[e] != ',' && !EndsClause(s, e))
                ++e;
            p = e;
            close = false;
            continue;
        }
        if (w.text == "and" || w.text == "but" || w.text == "or") {
            const std::size_t u = SkipSpaces(s, w.end);
            if (u > w.end) {
                // A plural noun seldom follows "but": "^ has ideas but needs to write them down".
                if (const auto end = AgreeJoinedVerb(s, u, close || w.text == "but", edits)) {
                    p = *end;
                    close = true;
                    manner = false;
                    continue;
                }
            }
            p = w.end;
            close = false;
            continue;
        }
        if (In(w.text, kClauseWords))
            return;
        if (close && !manner && IsMannerAdverb(w.text))
            manner = true;
        else
            close = false;
        p = w.end;
    }
}

// The subject `^` ends just before pos.
void AgreeWithSubject(string_view s, std::size_t pos, std::vector<Edit>& edits) {
    if (const std::size_t a = ApostropheAt(s, pos)) {
        const std::size_t letter = pos + a;
        if (letter < s.size() && s[letter] == 's' && WordEndsAt(s, letter + 1)) {
            const bool has = In(WordAfterAdverbs(s, letter + 1), kParticiples);
            edits.push_back({letter, 1, has ? "ve" : "re"});
            AgreeJoinedVerbs(s, letter + 1, edits);
        }
        return;
    }
    std::size_t q = SkipSpaces(s, pos);
    if (q == pos)
        return;
    for (int adverbs = 0;; ++adverbs) {
        const Word w = ReadWord(s, q);
        if (w.text.empty())
            return;
        if (w.negative) {
            if (const auto form = NegativeForm(w.text)) {
                edits.push_back({q, w.text.size(), std::string(*form)});
                AgreeJoinedVerbs(s, w.end, edits);
            }
            return;
        }
        if (auto form = VerbForm(w.text)) {
            edits.push_back({q, w.text.size(), std::move(*form)});
            AgreeJoinedVerbs(s, w.end, edits);
            return;
        }
        if (adverbs == kMaxAdverbs || !IsAdverb(w.text))
            return;
        const std::size_t next = SkipSpaces(s, w.end);
        if (next == w.end)
            return;
        q = next;
    }
}

} // namespace

// A word is taken for a he/she verb where it follows its subject (past adverbs) and ends in -s,
// unless its ending rules that out (-ss, -us, -is, -as: "class", "focus", "this", "alas") or it
// is a known word of another kind ("always", "perhaps", "maths"). Right after "he" or "she" such
// a word is nearly always the verb, and a word that is not one is left as it was.
std::optional<std::string> TheyVerbForm(string_view word) {
    for (const auto& [he, they] : kIrregular)
        if (word == he)
            return std::string(they);
    if (word.size() < 3 || word.back() != 's' || In(word, kNotVerbs))
        return std::nullopt;
    if (!std::all_of(word.begin(), word.end(), IsLower))
        return std::nullopt;
    const char before = word[word.size() - 2];
    if (before == 's' || before == 'u' || before == 'i' || before == 'a')
        return std::nullopt;

    const string_view withoutS = word.substr(0, word.size() - 1);
    if (EndsWith(word, "ies")) // tries -> try, but ties -> tie
        return word.size() == 4 ? std::string(withoutS)
                                : std::string(word.substr(0, word.size() - 3)) + "y";
    if (EndsWith(word, "es")) {
        // watches -> watch, misses -> miss, fixes -> fix, buzzes -> buzz, goes -> go; but
        // makes -> make, uses -> use, organises -> organise.
        const string_view base = word.substr(0, word.size() - 2);
        if (EndsWith(base, "ss") || EndsWith(base, "zz") || EndsWith(base, "x") ||
            EndsWith(base, "ch") || EndsWith(base, "sh") || EndsWith(base, "go") ||
            word == "echoes" || word == "vetoes")
            return std::string(base);
    }
    return std::string(withoutS);
}

std::string AgreeWithThey(string_view commentLine) {
    const string_view s = commentLine;
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '^')
            AgreeWithSubject(s, i + 1, edits);
        else if (s[i] == '*' && s.compare(i + 1, 4, "self") == 0 &&
                 (i + 5 >= s.size() || !IsLetter(s[i + 5])))
            edits.push_back({i + 1, 4, "selves"});
    }
    if (edits.empty())
        return std::string(s);

    // The edits never overlap: each is a word after its own `^` or the "self" of a "*self",
    // which no word search reads as a word. They come in order but for a "*self" that a search
    // for joined verbs has passed.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.pos < b.pos; });
    std::string out;
    out.reserve(s.size() + 2 * edits.size());
    std::size_t from = 0;
    for (const Edit& e : edits) {
        out.append(s.substr(from, e.pos - from));
        out.append(e.with);
        from = e.pos + e.length;
    }
    out.append(s.substr(from));
    return out;
}

} // namespace quillon
