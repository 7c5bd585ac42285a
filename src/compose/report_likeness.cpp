/*
 * Reduces a report to two sorted sets of 64-bit hashes and scores two reports by how much of those
 * sets they share. The text passes through SentencesOf, which splits it, then Normalised, which
 * drops and rewrites words, and then the ReportShingles constructor, which hashes what is left.
 * Likeness reads only the hashes, so equal hashes count as equal words. ClosestReports runs it
 * over the pairs of a class. Nothing is kept between calls, but Shared and the constructor rely on
 * the order and the non-empty sentences that the earlier steps leave.
 */
#include "compose/report_likeness.h"

#include "common/text.h"
#include "compose/agreement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillon {

namespace {

using std::string_view;

// What a join weighs against a trigram. Two reports made of the same two three-word sentences in
// opposite order share both trigrams and neither join: 2 / (2 + 0.25 * 2) = 0.8.
constexpr double kJoinWeight = 0.25;

constexpr string_view kPronouns[] = {
    "he",   "she",   "they",   "him",     "her",     "them",       "his",
    "hers", "their", "theirs", "himself", "herself", "themselves", "themself",
};

// Negatives whose he/she form differs from the they form.
constexpr std::array<std::pair<string_view, string_view>, 4> kNegatives = {{
    {"isn't", "aren't"},
    {"wasn't", "weren't"},
    {"hasn't", "haven't"},
    {"doesn't", "don't"},
}};

// The code point at pos and its length in bytes; a broken sequence is one byte, taken as a
// letter so that no word is split inside it.
std::pair<char32_t, std::size_t> DecodeAt(string_view s, std::size_t pos) {
    // A length of 0 must not get out: SentencesOf moves on by this length and would loop for ever.
    const auto decoded = DecodeUtf8At(s, pos);
    return decoded.second ? decoded : std::pair<char32_t, std::size_t>{0xFFFD, 1};
}

constexpr char32_t kApostrophe = 0x2019;

// Beyond ASCII a character is a letter unless it falls in one of the ranges ruled out below, so
// accented and non-Latin words stay whole, and so does the 0xFFFD that DecodeAt gives for a broken
// byte.
bool IsLetterOrDigit(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
    if (cp <= 0xBF || cp == 0xD7 || cp == 0xF7) // Latin-1 spaces and signs
        return false;
    if (cp >= 0x2000 && cp <= 0x206F) // general punctuation: dashes, quotation marks
        return false;
    return !(cp >= 0x3000 && cp <= 0x303F);
}

// Commas, colons and semicolons end only the word. A stop counts wherever it stands, so "3.5" puts
// 3 and 5 in different sentences.
bool EndsSentence(char32_t cp) {
    return cp == '.' || cp == '!' || cp == '?' || cp == '\n' || cp == '\r' || cp == 0x2026;
}

void AppendLower(std::string& out, char32_t cp, string_view bytes) {
    if (cp >= 'A' && cp <= 'Z') {
        out += static_cast<char>(cp + 32);
        return;
    }
    // U+00C9 (É) gives 0x80 + 0x09 + 0x20 = 0xA9, so C3 A9, which is é. Capitals beyond Latin-1
    // keep their bytes and so differ from their small letters.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) { // Latin-1 capitals: two bytes, C3 80 to C3 9E
        out += static_cast<char>(0xC3);
        out += static_cast<char>(0x80 + (cp - 0xC0) + 0x20);
        return;
    }
    out.append(bytes);
}

// The report's words, lower case, sentence by sentence, before anything is taken out.
// Apostrophes inside a word keep it whole and are all written '; hyphens inside a word too.
std::vector<std::vector<std::string>> SentencesOf(string_view s) {
    // There is always at least one sentence here, and the last is the one being filled, so back()
    // is valid throughout.
    std::vector<std::vector<std::string>> sentences(1);
    std::string word;
    const auto endWord = [&] {
        if (!word.empty())
            sentences.back().push_back(std::move(word));
        // A string that has been moved from holds an unspecified value; the next word must start
        // empty.
        word.clear();
    };
    const auto endSentence = [&] {
        endWord();
        // Runs such as "..." or CR LF end the sentence once; the later marks find it empty and add
        // nothing.
        if (!sentences.back().empty())
            sentences.emplace_back();
    };
    for (std::size_t pos = 0; pos < s.size();) {
        const auto [cp, n] = DecodeAt(s, pos);
        const string_view bytes = s.substr(pos, n);
        pos += n;
        if (IsLetterOrDigit(cp)) {
            AppendLower(word, cp, bytes);
            continue;
        }
        const bool joiner = cp == '\'' || cp == kApostrophe || cp == '-';
        // A joiner needs a word before it and a letter or digit after it, so quotation marks
        // around a word and a trailing hyphen fall away, and a hyphen is never first, last or
        // doubled in a word.
        if (joiner && !word.empty() && pos < s.size() && IsLetterOrDigit(DecodeAt(s, pos).first)) {
            word += cp == '-' ? '-' : '\'';
            continue;
        }
        if (EndsSentence(cp))
            endSentence();
        else
            endWord();
    }
    endSentence();
    sentences.pop_back(); // the empty one endSentence leaves last
    return sentences;
}

// Each word of the name and each part of a hyphenated word, lower case.
std::vector<std::string> NameForms(string_view studentName) {
    std::vector<std::string> forms;
    for (const auto& sentence : SentencesOf(studentName))
        for (const std::string& word : sentence) {
            forms.push_back(word);
            if (word.find('-') == std::string::npos)
                continue;
            // "mary-jane" gives mary-jane, then mary and jane. For the last part the hyphen is
            // taken to be at the end of the word, which puts from past the size and ends the loop.
            for (std::size_t from = 0; from <= word.size();) {
                const std::size_t hyphen = std::min(word.find('-', from), word.size());
                forms.push_back(word.substr(from, hyphen - from));
                from = hyphen + 1;
            }
        }
    return forms;
}

bool In(string_view word, const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsPronoun(string_view word) {
    return std::find(std::begin(kPronouns), std::end(kPronouns), word) != std::end(kPronouns);
}

// The words as compared: names and pronouns out ("Amelia's" and "she's" with them), verbs in
// the form "they" takes, so a report for a student who uses they/them reads like one for he or
// she.
std::vector<std::vector<std::string>> Normalised(string_view report, string_view studentName,
                                                 const std::vector<std::string>& theyWords) {
    std::vector<std::string> names = NameForms(studentName);
    for (const std::string& they : theyWords)
        for (std::string& word : NameForms(they)) {
            // The longer forms are built first, since the word itself is moved away last.
            names.push_back(word + "self");
            names.push_back(word + "selves");
            names.push_back(std::move(word));
        }
    std::vector<std::vector<std::string>> sentences = SentencesOf(report);
    for (auto& sentence : sentences) {
        std::vector<std::string> kept;
        kept.reserve(sentence.size());
        for (std::string& word : sentence) {
            // The three views point into word, so they are used up before word is replaced below.
            // Without an apostrophe all three are the whole word. For "o'neill's" base is "o" and
            // owner is "o'neill", the form the name list holds.
            const string_view whole = word;
            const string_view base = whole.substr(0, whole.find('\''));
            // "O'Neill's": the name is what comes before the last apostrophe.
            const string_view owner = whole.substr(0, whole.rfind('\''));
            if (In(whole, names) || In(base, names) || In(owner, names) || IsPronoun(base))
                continue;
            // "isn't" becomes "aren't" here; TheyVerbForm is asked only about words that are not
            // in this table.
            const auto negative =
                std::find_if(kNegatives.begin(), kNegatives.end(),
                             [&](const auto& pair) { return pair.first == word; });
            if (negative != kNegatives.end())
                word = std::string(negative->second);
            else if (std::optional<std::string> verb = TheyVerbForm(word))
                word = std::move(*verb);
            kept.push_back(std::move(word));
        }
        sentence = std::move(kept);
    }
    // A sentence of nothing but names and pronouns goes altogether. The ReportShingles constructor
    // takes the first and last word of each sentence and needs this.
    sentences.erase(std::remove_if(sentences.begin(), sentences.end(),
                                   [](const auto& words) { return words.empty(); }),
                    sentences.end());
    return sentences;
}

std::uint64_t HashWord(string_view word) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (const char c : word) {
        // Through unsigned char, a UTF-8 byte above 0x7F hashes the same whether char is signed or
        // not.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t Mix(std::uint64_t h) { // splitmix64's finaliser
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

// The seed is multiplied before h is added, so the order of the words counts: "hard work" and
// "work hard" hash differently.
std::uint64_t Combine(std::uint64_t seed, std::uint64_t h) {
    return Mix(seed * 0x9E3779B97F4A7C15ull + h);
}

// Shared needs both lists ascending and without repeats; a sentence used twice in a report
// therefore counts once.
void SortUnique(std::vector<std::uint64_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Walks both sorted lists together, stepping past the smaller value, or past both when equal. {1,
// 3, 5} and {3, 5, 9} step past 1, match 3 and 5, and give 2.
std::size_t Shared(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    std::size_t i = 0, j = 0, shared = 0;
    const std::size_t na = a.size(), nb = b.size();
    while (i < na && j < nb) {
        const std::uint64_t x = a[i], y = b[j];
        shared += x == y;
        i += x <= y;
        j += y <= x;
    }
    return shared;
}

} // namespace

std::vector<std::vector<std::string>> LikenessWords(string_view report, string_view studentName,
                                                    const std::vector<std::string>& theyWords) {
    return Normalised(report, studentName, theyWords);
}

ReportShingles::ReportShingles(string_view report, string_view studentName,
                               const std::vector<std::string>& theyWords) {
    const auto sentences = Normalised(report, studentName, theyWords);
    std::uint64_t lastWord = 0;
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        const auto& words = sentences[s];
        std::vector<std::uint64_t> hashes(words.size());
        std::transform(words.begin(), words.end(), hashes.begin(),
                       [](const std::string& w) { return HashWord(w); });
        if (hashes.size() < 3) {
            // A sentence too short for a trigram is one shingle of its own.
            std::uint64_t h = hashes.size();
            // The number of words is the seed, 1 or 2 here and 3 for trigrams, so shingles of
            // different lengths start apart.
            for (const std::uint64_t w : hashes)
                h = Combine(h, w);
            inner_.push_back(h);
        } else {
            // Four words give two trigrams, 0-1-2 and 1-2-3.
            for (std::size_t i = 0; i + 3 <= hashes.size(); ++i)
                inner_.push_back(
                    Combine(Combine(Combine(3, hashes[i]), hashes[i + 1]), hashes[i + 2]));
        }
        // The first sentence has no join before it, so the starting 0 of lastWord is never hashed.
        if (s > 0)
            joins_.push_back(Combine(Combine(0x6A6F696E, lastWord), hashes.front()));
        lastWord = hashes.back();
    }
    SortUnique(inner_);
    SortUnique(joins_);
}

double Likeness(const ReportShingles& a, const ReportShingles& b) {
    // Also keeps the division below from being 0 / 0 when both are empty.
    if (a.Empty() || b.Empty())
        return 0;
    const auto inner = static_cast<double>(Shared(a.inner_, b.inner_));
    const auto joins = static_cast<double>(Shared(a.joins_, b.joins_));
    // What both hold is counted once. Inner sets of 4 and 5 sharing 3 give 6 in all; with one join
    // each, shared, the likeness is 3.25 / 6.25 = 0.52.
    const double innerAll = static_cast<double>(a.inner_.size() + b.inner_.size()) - inner;
    const double joinsAll = static_cast<double>(a.joins_.size() + b.joins_.size()) - joins;
    return (inner + kJoinWeight * joins) / (innerAll + kJoinWeight * joinsAll);
}

int LikenessPercent(double likeness) {
    // The small margin keeps 0.29 * 100 (28.999...) at 29.
    return static_cast<int>(std::floor(likeness * 100 + 1e-9));
}

std::vector<ClosestReport> ClosestReports(const std::vector<ReportShingles>& reports) {
    const std::size_t n = reports.size();
    std::vector<ClosestReport> closest(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (reports[i].Empty())
            continue;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (reports[j].Empty())
                continue;
            const double l = Likeness(reports[i], reports[j]);
            if (l <= 0)
                continue;
            // Likeness is symmetric, so one result is offered to both reports of the pair.
            for (const auto& [self, other] : {std::pair{i, j}, std::pair{j, i}}) {
                ClosestReport& c = closest[self];
                // Strictly greater: others are met in rising order, so a report equally like 0 and
                // 1 keeps 0.
                if (l > c.likeness)
                    c = {other, l, LikenessPercent(l)};
            }
        }
    }
    return closest;
}

} // namespace quillon
