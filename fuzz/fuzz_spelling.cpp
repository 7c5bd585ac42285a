// Any bytes, as a report or as a comment bank, through the word finder and the spelling checks,
// with the British English dictionary when it is installed. The first line of the input is
// also taken as the names never marked.
#include "common/text.h"
#include "fuzz_check.h"
#include "spelling/bank_check.h"
#include "spelling/speller.h"
#include "spelling/text_check.h"
#include "spelling/words.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace quillon;

namespace {

// Takes each input first as plain text and then as a comment bank. As text, its words are found
// with and without the never-marked names, and the misspellings must lie inside the words that
// remain. As a bank, the entries are checked for line, section and wording, then compared with a
// second run that has no speller. The speller is shared by all inputs, and without a dictionary
// the checks on misspellings and suggestions are skipped.
const Speller* British() {
    // Built on the first call and kept for the whole run, as loading a dictionary for each input
    // would be slow. A null result is kept too.
    static const std::unique_ptr<Speller> speller = []() -> std::unique_ptr<Speller> {
        if (const auto dictionary = FindDictionary(FindDictionaries(), "en_GB"))
            return std::make_unique<Speller>(*dictionary);
        return nullptr;
    }();
    return speller.get();
}

bool IsJoiner(char c) {
    return c == '\'' || c == '-';
}

// The variable end is the first byte after the previous word, so words must come in order and not
// overlap: after offset 0, length 3, the next may start at 3 or later. The bounds are tested
// before substr uses them.
void CheckWords(std::string_view text, const std::vector<WordSpan>& words) {
    std::size_t end = 0;
    for (const WordSpan& w : words) {
        FUZZ_CHECK(w.length > 0);
        FUZZ_CHECK(w.offset >= end);
        FUZZ_CHECK(w.offset + w.length <= text.size());
        end = w.offset + w.length;
        const std::string_view word = text.substr(w.offset, w.length);
        FUZZ_CHECK(!HasDigit(word));
        // A joiner may stand inside a word, as in "don't", but not at either end.
        FUZZ_CHECK(!IsJoiner(word.front()) && !IsJoiner(word.back()));
        FUZZ_CHECK(std::none_of(word.begin(), word.end(), IsBlank));
    }
}

// Each span lies inside one of the words.
bool Within(const WordSpan& span, const std::vector<WordSpan>& words) {
    return std::any_of(words.begin(), words.end(), [&](const WordSpan& w) {
        return span.offset >= w.offset && span.offset + span.length <= w.offset + w.length;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Speller* speller = British();

    const std::vector<WordSpan> all = FindWords(text);
    CheckWords(text, all);
    // With no line break, find gives npos and the whole input becomes the one names entry.
    const NeverMarked names({std::string(text.substr(0, text.find('\n')))});
    const std::vector<WordSpan> some = FindWords(text, names);
    CheckWords(text, some);
    // Names may drop words but not move or resize them: each span left must also be in the full
    // list.
    for (const WordSpan& w : some)
        FUZZ_CHECK(std::find(all.begin(), all.end(), w) != all.end());

    if (speller) {
        const std::vector<WordSpan> marked = FindMisspellings(*speller, text, names);
        std::size_t end = 0;
        for (const WordSpan& m : marked) {
            FUZZ_CHECK(m.length > 0 && m.offset >= end);
            // Tested against the words left after the names, so marking a never-marked name fails
            // here.
            FUZZ_CHECK(Within(m, some));
            end = m.offset + m.length;
        }
        // A suggestion takes Hunspell tens of milliseconds: one word of one input in 32.
        if (size % 32 == 0 && !some.empty() && some.front().length <= 24) {
            const std::string_view word = text.substr(some.front().offset, some.front().length);
            const std::vector<std::string> suggestions = speller->Suggest(word);
            FUZZ_CHECK(suggestions.size() <= kMaxSuggestions);
            for (const std::string& s : suggestions)
                FUZZ_CHECK(IsValidUtf8(s) && !s.empty());
        }
    }

    const std::vector<BankCheckEntry> entries =
        CheckCommentBank(text, speller, ShortcutTable::Defaults());
    std::string_view body = text;
    // The UTF-8 byte order mark is three bytes and is dropped before the split, so it is not part
    // of the first line.
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    const std::vector<std::string_view> lines = SplitLines(body);
    std::vector<BankCheckEntry> layout;
    int previous = 0;
    for (const BankCheckEntry& e : entries) {
        FUZZ_CHECK(e.line >= 1 && static_cast<std::size_t>(e.line) <= lines.size());
        // Equal line numbers pass, since one line can have several entries.
        FUZZ_CHECK(e.line >= previous);
        previous = e.line;
        FUZZ_CHECK(e.section >= 0 && e.section <= 15);
        if (e.problem == BankProblem::UnknownWord) {
            // Section 0 is allowed for the other problems but not for an unknown word.
            FUZZ_CHECK(!e.word.empty() && e.section > 0);
            FUZZ_CHECK(lines[static_cast<std::size_t>(e.line - 1)].find(e.word) !=
                       std::string_view::npos);
        } else {
            layout.push_back(e);
        }
        // Searching back from position 0 can match at the start alone, so this is a starts-with
        // test.
        FUZZ_CHECK(FormatBankCheckEntry(e).rfind("Line ", 0) == 0);
    }
    // The layout does not depend on the dictionary.
    const std::vector<BankCheckEntry> withoutSpeller =
        CheckCommentBank(text, nullptr, ShortcutTable::Defaults());
    // Sizes are compared first because the loop indexes both lists by the length of layout.
    FUZZ_CHECK(withoutSpeller.size() == layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i)
        FUZZ_CHECK(FormatBankCheckEntry(withoutSpeller[i]) == FormatBankCheckEntry(layout[i]));
    return 0;
}
