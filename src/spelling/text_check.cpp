/*
 * Looks up the words that FindWords yields and collects the spans of the unknown ones, in text
 * order. Both public overloads share one template that takes the lookup as a callable, so asking
 * the speller directly and going through remembered answers follow the same rules. Each word is
 * tried whole, then with a following full stop, then by its hyphenated parts.
 */
#include "spelling/text_check.h"

#include "spelling/speller.h"

namespace quillon {

namespace {

template <typename IsKnown>
std::vector<WordSpan> Misspellings(IsKnown&& isKnown, std::string_view text,
                                   const NeverMarked& names) {
    std::vector<WordSpan> out;
    std::string withStop;
    for (const WordSpan& w : FindWords(text, names)) {
        const std::string_view word = text.substr(w.offset, w.length);
        // A run of letters this long is marked whole, unread: looking it up (and its hyphenated
        // parts, and remembering it) would cost its length again on every keystroke.
        if (word.size() > kLongestCheckedWord) {
            out.push_back(w);
            continue;
        }
        if (isKnown(word))
            continue;
        const std::size_t end = w.offset + w.length;
        // The stop lies outside the word's span, so it helps the lookup but is not marked if that
        // fails.
        if (end < text.size() && text[end] == '.') {
            withStop.assign(word);
            withStop += '.';
            if (isKnown(withStop))
                continue;
        }
        const std::vector<WordSpan> parts = HyphenParts(word);
        // Shows afterwards whether some part was marked. For "xqz-table" at offset 10, an unknown
        // "xqz" alone gives {10, 3}; if both parts are known, the whole {10, 9} is given instead.
        const std::size_t before = out.size();
        if (parts.size() > 1) {
            for (const WordSpan& p : parts) {
                const std::string_view part = word.substr(p.offset, p.length);
                if ((!names.Empty() && names.Contains(part)) || isKnown(part))
                    continue;
                out.push_back({w.offset + p.offset, p.length});
            }
        }
        if (out.size() == before)
            out.push_back(w);
    }
    return out;
}

} // namespace

bool CheckedWords::Check(std::string_view word) {
    // The key is the word's exact bytes, so "Polish" and "polish" keep separate answers.
    const std::string key(word);
    const auto it = known_.find(key);
    if (it != known_.end())
        return it->second;
    const bool known = speller_.Check(word);
    known_.emplace(key, known);
    return known;
}

std::vector<WordSpan> FindMisspellings(const Speller& speller, std::string_view text,
                                       const NeverMarked& names) {
    return Misspellings([&](std::string_view word) { return speller.Check(word); }, text, names);
}

std::vector<WordSpan> FindMisspellings(CheckedWords& words, std::string_view text,
                                       const NeverMarked& names) {
    return Misspellings([&](std::string_view word) { return words.Check(word); }, text, names);
}

} // namespace quillon
