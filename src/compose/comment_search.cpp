/*
 * Finds the comments that hold all the words of a query, either as written or as they read once
 * the shortcuts have become a student's words. SetSections lays the folded lines end to end in one
 * byte text with a table of start offsets, and SetStudent works out what each shortcut becomes.
 * Find folds the query the same way, splits it at blanks and filters the comments word by word,
 * looking in the written text or in a second text with the shortcuts replaced, which is built when
 * first needed. Each query's matches stay on a stack of steps, so a longer query searches only the
 * matches of the one it extends. New sections, or a student whose words fold differently, empty
 * that stack.
 */
#include "compose/comment_search.h"

#include "common/bytes.h"
#include "compose/agreement.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace quillon {

namespace {

// The characters the expansion replaces, in the order of the bits that mark them.
constexpr std::string_view kSearchShortcuts = "#~^*<>";
// Bits 0 to 5, one for each character of kSearchShortcuts: `#` is 1, `^` is 4 and `>` is 32, so
// the mask is 63.
constexpr std::uint8_t kAllShortcuts = (1u << 6) - 1;
// Not a shortcut: in a comment's mask it says that agreeing with "they" changed the line. It has
// to stay outside kAllShortcuts.
constexpr std::uint8_t kAgreesBit = 1u << 6;
constexpr std::size_t kMostSteps = 64;

// A table over all 256 byte values, so that folding a long comment bank costs one lookup a byte;
// -1 means the byte is no shortcut.
struct ShortcutIndex {
    std::array<signed char, 256> of{};
    ShortcutIndex() {
        of.fill(-1);
        for (std::size_t k = 0; k < kSearchShortcuts.size(); ++k)
            of[static_cast<unsigned char>(kSearchShortcuts[k])] = static_cast<signed char>(k);
    }
};

const ShortcutIndex kIndex;

int ShortcutOf(char c) {
    return kIndex.of[static_cast<unsigned char>(c)];
}

std::string ToBytes(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

// The length is explicit because the stretches searched lie inside a larger text and have no
// terminator of their own.
const char* FindBytes(const char* from, std::size_t length, const std::string& word) {
    return static_cast<const char*>(memmem(from, length, word.data(), word.size()));
}

// Whether an occurrence of the word could take in part of the text the shortcut becomes,
// or run across the place where an empty one stood, when the word is not inside that text.
bool MayTouch(std::string_view word, std::string_view becomes) {
    // With nothing in its place, "a#b" reads "ab", so a word of two bytes or more may span the
    // gap; a single byte cannot.
    if (becomes.empty())
        return word.size() > 1;
    // "this" holds "his", so "t~" can read "this".
    if (word.find(becomes) != std::string_view::npos)
        return true;
    // Overlaps shorter than both texts are enough: a full one means that one text holds the other,
    // which the check above or the caller has dealt with. For example "mend" starts with the end
    // of "him", so "*end" may hold it.
    const std::size_t most = std::min(word.size(), becomes.size());
    for (std::size_t n = 1; n < most; ++n) {
        // The word ends with the start of the text, or starts with its end.
        if (word.substr(word.size() - n) == becomes.substr(0, n) ||
            word.substr(0, n) == becomes.substr(becomes.size() - n))
            return true;
    }
    return false;
}

// Each word comes once, in the order typed. Bytes are compared unsigned, so those of letters
// beyond ASCII count as part of a word and not as blanks.
std::vector<std::string> SplitWords(const std::string& folded) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < folded.size()) {
        while (i < folded.size() && static_cast<unsigned char>(folded[i]) <= 32)
            ++i;
        std::size_t j = i;
        while (j < folded.size() && static_cast<unsigned char>(folded[j]) > 32)
            ++j;
        if (j > i) {
            std::string word = folded.substr(i, j - i);
            if (std::find(words.begin(), words.end(), word) == words.end())
                words.push_back(std::move(word));
        }
        i = j;
    }
    return words;
}

// Folds one character beyond ASCII: it is taken apart, its marks are dropped and the rest is
// case-folded, so "É" becomes "e". A mark standing alone adds nothing, which makes an accent typed
// separately match the composed letter.
void AppendFolded(QString& out, const QString& one) {
    QString base;
    const QString decomposed = one.normalized(QString::NormalizationForm_D);
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        char32_t cp = decomposed.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < decomposed.size() &&
            decomposed.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1));
            if (!QChar::isMark(cp))
                base += decomposed.mid(i, 2);
            ++i;
        } else if (!QChar::isMark(cp)) {
            base += decomposed.at(i);
        }
    }
    base = base.toCaseFolded();
    // Dropping a mark can leave a shortcut character behind: U+226E comes apart into "<" and a
    // stroke. It would then be replaced like a real shortcut, so such a character is folded whole
    // instead.
    for (const QChar c : base)
        if (c.unicode() < 0x80 && ShortcutOf(static_cast<char>(c.unicode())) >= 0) {
            base = one.toCaseFolded();
            break;
        }
    out += base;
}

} // namespace

QString CommentSearch::Fold(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            // Control characters become blanks, so folded text never holds a line feed or \x01.
            // The search texts rely on this to use those two bytes as separators.
            if (u < 32)
                out += QLatin1Char(' ');
            else if (u >= 'A' && u <= 'Z')
                out += QChar(static_cast<char16_t>(u + 32));
            else
                out += QChar(u);
            ++i;
            continue;
        }
        // A surrogate pair is folded as one character; a surrogate without its partner is taken
        // alone.
        const qsizetype n =
            QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2
                                                                                                : 1;
        const QString one = text.mid(i, n);
        i += n;
        const char32_t cp = n == 2 ? QChar::surrogateToUcs4(one.at(0), one.at(1)) : u;
        if (QChar::isSpace(cp))
            out += QLatin1Char(' ');
        else
            AppendFolded(out, one);
    }
    return out;
}

namespace {

// Fold() as UTF-8. Comments are mostly plain ASCII, which is folded here without the detour
// through a second QString.
std::string FoldToBytes(const QString& text) {
    std::string out;
    out.resize(static_cast<std::size_t>(text.size()));
    const QChar* const from = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = from[i].unicode();
        // The work so far is dropped and the whole text goes through Fold, so the ASCII rules here
        // must match those in Fold. If they differed, a query and a comment could fold the same
        // letters differently.
        if (u >= 0x80)
            return ToBytes(CommentSearch::Fold(text));
        char c = static_cast<char>(u);
        if (u < 32)
            c = ' ';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        out[static_cast<std::size_t>(i)] = c;
    }
    return out;
}

} // namespace

void CommentSearch::SetSections(const std::vector<SearchSection>& sections) {
    titles_.clear();
    lines_.clear();
    places_.clear();
    written_.clear();
    start_.clear();
    shortcuts_.clear();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        titles_.push_back(sections[s].title);
        for (qsizetype l = 0; l < sections[s].lines.size(); ++l) {
            const QString& line = sections[s].lines[l];
            lines_.push_back(line);
            places_.push_back({static_cast<int>(s), static_cast<int>(l)});
            // Offsets are 32 bits wide, so the whole folded text must stay below 4 GiB.
            start_.push_back(static_cast<std::uint32_t>(written_.size()));
            const std::string folded = FoldToBytes(line);
            std::uint8_t mask = 0;
            for (const char c : folded)
                if (const int k = ShortcutOf(c); k >= 0)
                    mask |= static_cast<std::uint8_t>(1u << k);
            shortcuts_.push_back(mask);
            written_ += folded;
            written_ += '\n';
        }
    }
    // One entry more than there are comments, so that the end of comment i is start_[i + 1] for
    // the last one too.
    start_.push_back(static_cast<std::uint32_t>(written_.size()));
    agreedBuilt_ = false;
    agreed_.clear();
    readableBuilt_ = false;
    steps_.clear();
    // In the other cases SetStudent builds the agreed lines once a complete they/them student
    // arrives.
    if (student_.gender == Gender::They && complete_)
        BuildAgreed();
}

void CommentSearch::SetStudent(const StudentExpansion& student) {
    const bool wasThey = student_.gender == Gender::They;
    student_ = student;
    // These two values replace the caller's, so neither matches nor results depend on them.
    student_.reportEmpty = true;
    student_.lastChar = '\0';
    const bool wasComplete = complete_;
    const std::array<std::string, 6> was = folded_;
    complete_ = student_.Complete();
    folded_ = {};
    if (complete_) {
        for (std::size_t k = 0; k < kSearchShortcuts.size(); ++k) {
            // A character after it keeps trailing blanks of its word from being trimmed.
            const QString probe = QString(QLatin1Char(kSearchShortcuts[k])) + QLatin1Char('|');
            std::string becomes = FoldToBytes(student_.Expand(probe).value_or(QString()));
            becomes.pop_back();
            folded_[k] = std::move(becomes);
        }
        // The agreed lines depend on the comments alone, so they are built once for each set of
        // sections and kept through changes of student.
        if (student_.gender == Gender::They && !agreedBuilt_)
            BuildAgreed();
    }
    // A new name that folds the same (its capitals tidied) changes no match.
    if (complete_ != wasComplete || folded_ != was ||
        wasThey != (student_.gender == Gender::They)) {
        // The kept matches were found with the old words. The readable text is only marked stale;
        // the next search that needs it builds it.
        readableBuilt_ = false;
        steps_.clear();
    }
}

void CommentSearch::BuildAgreed() {
    agreed_.assign(lines_.size(), std::string());
    constexpr std::uint8_t kSubjectOrSelf = (1u << 2) | (1u << 3); // ^ and *self
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        shortcuts_[i] &= static_cast<std::uint8_t>(~kAgreesBit);
        if (!(shortcuts_[i] & kSubjectOrSelf))
            continue;
        // The line is agreed before it is folded, because agreement reads lower-case words only:
        // "^ IS" stays as it is, but folded first it would become "^ are".
        const QByteArray line = lines_[i].toUtf8();
        const std::string agreed = AgreeWithThey(Bytes(line));
        if (agreed == Bytes(line))
            continue;
        agreed_[i] = FoldToBytes(QString::fromStdString(agreed));
        shortcuts_[i] |= kAgreesBit;
    }
    agreedBuilt_ = true;
}

// Writes each comment as the student's report would read, folded. For they/them "^ tries hard"
// becomes "they try hard", then \x01, then "^ tries hard", so both "try" and "tries" are found.
void CommentSearch::BuildReadable() {
    readable_.clear();
    readable_.reserve(written_.size() + written_.size() / 2);
    readableStart_.assign(start_.size(), 0);
    const bool they = student_.gender == Gender::They;
    for (std::size_t i = 0; i + 1 < start_.size(); ++i) {
        readableStart_[i] = static_cast<std::uint32_t>(readable_.size());
        // The 1 taken off leaves out the line feed that closes each comment.
        const std::string_view written(written_.data() + start_[i], start_[i + 1] - start_[i] - 1);
        // The bit stays set after a change to another gender, so it counts only while the student
        // is they/them.
        const bool agreed = they && (shortcuts_[i] & kAgreesBit);
        const std::string_view from = agreed ? std::string_view(agreed_[i]) : written;
        if (!(shortcuts_[i] & kAllShortcuts)) {
            readable_ += from;
        } else {
            for (const char c : from) {
                const int k = ShortcutOf(c);
                if (k >= 0)
                    readable_ += folded_[static_cast<std::size_t>(k)];
                else
                    readable_ += c;
            }
        }
        // Agreeing changed words away from the shortcuts, so the words as written are kept too.
        if (agreed) {
            readable_ += '\x01';
            readable_ += written;
        }
        readable_ += '\n';
    }
    readableStart_.back() = static_cast<std::uint32_t>(readable_.size());
    readableBuilt_ = true;
}

// Sorts the shortcuts by what they mean for this word. Where `^` becomes "he" and `*` becomes
// "him", the word "he" gets the bit of `^` in inside, so a comment with `^` matches without a
// search, while `*` gets no bit. For an incomplete student both masks stay 0 and only the written
// text counts.
CommentSearch::Word CommentSearch::Prepare(std::string bytes) const {
    Word word;
    word.bytes = std::move(bytes);
    if (!complete_)
        return word;
    for (std::size_t k = 0; k < kSearchShortcuts.size(); ++k) {
        const auto bit = static_cast<std::uint8_t>(1u << k);
        if (folded_[k].find(word.bytes) != std::string::npos)
            word.inside |= bit;
        else if (MayTouch(word.bytes, folded_[k]))
            word.touches |= bit;
    }
    // Agreeing changes letters away from any shortcut.
    if (student_.gender == Gender::They)
        word.touches |= kAgreesBit;
    return word;
}

// Decides a comment whose written text lacks the word. The masks settle most of the question
// cheaply; the readable text is searched only where a shortcut or an agreed verb could help to
// form the word.
bool CommentSearch::Readable(int comment, const Word& word) {
    const std::uint8_t mask = shortcuts_[static_cast<std::size_t>(comment)];
    if (mask & word.inside)
        return true;
    if (!(mask & word.touches))
        return false;
    if (!readableBuilt_)
        BuildReadable();
    const std::uint32_t from = readableStart_[static_cast<std::size_t>(comment)];
    const std::uint32_t to = readableStart_[static_cast<std::size_t>(comment) + 1];
    return FindBytes(readable_.data() + from, to - from, word.bytes) != nullptr;
}

// Looks for the word in the candidates' stretches of text, in order. Candidates close together
// are searched in one go, a hit between them passed over: a search started anew costs more
// than the few bytes between them. missed(comment) decides a candidate the word is not in.
template <typename Candidates, typename Missed>
void CommentSearch::Scan(const std::string& text, const std::vector<std::uint32_t>& starts,
                         const Candidates& candidates, std::size_t count, const std::string& word,
                         std::vector<int>& out, Missed missed) {
    // For candidates at bytes 0 to 10 and 100 to 120 the gap is 90, so one search covers both. A
    // hit at 50 settles the first as missed and lies before the second, so the search starts again
    // at 100.
    constexpr std::uint32_t kJoinGap = 256;
    const char* const base = text.data();
    auto from = [&](std::size_t i) { return starts[static_cast<std::size_t>(candidates(i))]; };
    auto to = [&](std::size_t i) { return starts[static_cast<std::size_t>(candidates(i)) + 1]; };
    std::size_t next = 0;
    while (next < count) {
        std::size_t last = next + 1;
        // The subtraction is unsigned, so candidates must come in ascending order. Matches are
        // added in that order as well, which lets them serve as the next candidates.
        while (last < count && from(last) - to(last - 1) <= kJoinGap)
            ++last;
        const std::size_t end = to(last - 1);
        std::size_t pos = from(next);
        while (next < last) {
            const char* hit = FindBytes(base + pos, end - pos, word);
            const std::size_t at = hit ? static_cast<std::size_t>(hit - base) : end;
            // Comments that end at or before the hit do not hold the word; without a hit this
            // covers the rest of the run.
            while (next < last && to(next) <= at) {
                if (missed(candidates(next)))
                    out.push_back(candidates(next));
                ++next;
            }
            if (!hit || next == last)
                break;
            // The hit may lie in a comment between two candidates.
            if (from(next) <= at) {
                // One hit is enough, so the search moves on to the next candidate and passes over
                // further hits in this comment.
                out.push_back(candidates(next));
                ++next;
            }
            if (next < last)
                pos = from(next);
        }
        next = last;
    }
}

// A null candidates pointer means all comments. The output is cleared first, so it must not be the
// vector the candidates come from.
void CommentSearch::Filter(const std::vector<int>* candidates, const Word& word,
                           std::vector<int>& out) {
    out.clear();
    const std::size_t count = candidates ? candidates->size() : places_.size();
    const bool holdsShortcut = std::any_of(word.bytes.begin(), word.bytes.end(),
                                           [](char c) { return ShortcutOf(c) >= 0; });
    // A word without shortcut characters that the comment holds as written it holds as it reads
    // too, except where verbs were agreed, which the readable text keeps as written as well.
    // So a word that may touch a shortcut's word is looked for in the readable text alone.
    if (complete_ && word.touches && !holdsShortcut) {
        if (!readableBuilt_)
            BuildReadable();
        // The readable text already includes the written form of agreed lines, so a miss here is
        // final.
        auto none = [](int) { return false; };
        if (candidates)
            Scan(
                readable_, readableStart_, [&](std::size_t i) { return (*candidates)[i]; }, count,
                word.bytes, out, none);
        else
            Scan(
                readable_, readableStart_, [](std::size_t i) { return static_cast<int>(i); }, count,
                word.bytes, out, none);
        return;
    }
    const bool lookFurther = (word.inside | word.touches) != 0;
    auto missed = [&](int comment) { return lookFurther && Readable(comment, word); };
    if (candidates)
        Scan(
            written_, start_, [&](std::size_t i) { return (*candidates)[i]; }, count, word.bytes,
            out, missed);
    else
        Scan(
            written_, start_, [](std::size_t i) { return static_cast<int>(i); }, count, word.bytes,
            out, missed);
}

// The reference returned points into the kept steps or to none_, so use it before the next call
// that changes them. A query of blanks matches nothing and leaves the steps as they are.
const std::vector<int>& CommentSearch::Find(const QString& query) {
    const std::string folded = FoldToBytes(query);
    std::vector<std::string> words = SplitWords(folded);
    if (words.empty())
        return none_;

    // Steps whose query this one does not extend cannot narrow it; typing back over the query
    // finds the step it was at before.
    while (!steps_.empty() && folded.compare(0, steps_.back().query.size(), steps_.back().query))
        steps_.pop_back();
    if (!steps_.empty() && steps_.back().query == folded)
        return steps_.back().matches;

    // Extending a query only lengthens its last word or adds words, so its matches are among the
    // previous ones. From "good he" to "good her" only "her" is fresh; "good" need not be looked
    // for again.
    const Step* previous = steps_.empty() ? nullptr : &steps_.back();
    std::vector<std::string> fresh;
    for (const std::string& w : words)
        if (!previous ||
            std::find(previous->words.begin(), previous->words.end(), w) == previous->words.end())
            fresh.push_back(w);
    // The longest word leaves the fewest comments for the others.
    std::stable_sort(fresh.begin(), fresh.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });

    Step step;
    step.query = folded;
    step.words = std::move(words);
    // Happens when only a blank or a repeated word was added. Without a previous step every word
    // is fresh, so previous is not null here.
    if (fresh.empty()) {
        step.matches = previous->matches;
    } else {
        const std::vector<int>* candidates = previous ? &previous->matches : nullptr;
        std::vector<int> other;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            // The two vectors take turns, so a filter never reads the one it writes. After an even
            // number of words the last result is in other, hence the swap below.
            std::vector<int>& out = i % 2 == 0 ? step.matches : other;
            Filter(candidates, Prepare(fresh[i]), out);
            candidates = &out;
        }
        if (fresh.size() % 2 == 0)
            step.matches.swap(other);
    }
    // The oldest step, with the shortest query, goes first. This must wait until the filtering is
    // done, because previous and candidates may point into steps_.
    if (steps_.size() == kMostSteps)
        steps_.erase(steps_.begin());
    steps_.push_back(std::move(step));
    return steps_.back().matches;
}

SearchResult CommentSearch::Result(int comment) const {
    const auto i = static_cast<std::size_t>(comment);
    const Place& place = places_[i];
    SearchResult result;
    result.section = place.section;
    result.line = place.line;
    result.title = titles_[static_cast<std::size_t>(place.section)];
    // Expanded from the line as typed, not the folded one, so capitals and accents show; if the
    // expansion gives nothing, the line appears with its shortcuts.
    result.text = student_.Expand(lines_[i]).value_or(lines_[i]);
    return result;
}

std::vector<SearchResult> CommentSearch::Results(const QString& query) {
    std::vector<SearchResult> results;
    for (const int comment : Find(query))
        results.push_back(Result(comment));
    return results;
}

} // namespace quillon
