/*
 * Splits UTF-8 text into words, given as byte spans in text order, and keeps the set of names that
 * are not to be marked. FindWords cuts the text at blanks, drops pieces that look like addresses
 * and passes the rest to WordsInChunk, which reads them character by character through ClassifyAt.
 * NeverMarked takes names apart with the same functions and compares them by Key, so a name and
 * its use in a text are split alike.
 */
#include "spelling/words.h"

#include "common/text.h"

namespace quillon {

namespace {

enum class Kind { Letter, Digit, Apostrophe, Hyphen, Other };

struct Char {
    Kind kind;
    std::size_t length; // in bytes
};

// Above U+10FFFF, so it cannot be mistaken for a decoded character.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point starting at i, read no further than end; kInvalid and one byte for anything
// that is not a well-formed sequence.
char32_t DecodeAt(std::string_view text, std::size_t i, std::size_t end, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    length = 1;
    if (c < 0x80)
        return c;
    std::size_t len = 0;
    // The range allowed for the second byte. It is narrowed after E0 and F0 to refuse overlong
    // forms, after ED to refuse surrogates, and after F4 to refuse values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return kInvalid;
    }
    // The length is compared first, so that no byte at or past end is read. Returning here leaves
    // length at 1, and the caller moves on by a single byte.
    if (end - i < len || byte(i + 1) < lo || byte(i + 1) > hi)
        return kInvalid;
    for (std::size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return kInvalid;
        // Each further byte adds six bits: E2 80 99 goes from 0x2 to 0x80 to 0x2019.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    length = len;
    return cp;
}

// Without a Unicode table: the blocks of punctuation, symbols, number forms, private use and
// pictographs separate words; every other character outside ASCII counts as a letter.
bool SeparatesWords(char32_t cp) {
    // ClassifyAt deals with ASCII before it asks, so in practice this covers U+0080 to U+00BF.
    if (cp < 0xC0)
        return cp != 0xAA && cp != 0xB5 && cp != 0xBA; // ª µ º are letters
    if (cp == 0xD7 || cp == 0xF7)
        return true; // × ÷
    if (cp >= 0x2000 && cp <= 0x206F)
        return cp != 0x200C && cp != 0x200D; // zero-width (non-)joiners shape letters
    return (cp >= 0x2070 && cp <= 0x2BFF) || (cp >= 0x2E00 && cp <= 0x2E7F) ||
           (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xE000 && cp <= 0xF8FF) ||
           (cp >= 0xFE10 && cp <= 0xFE1F) || (cp >= 0xFE30 && cp <= 0xFE6F) ||
           (cp >= 0xFEFF && cp <= 0xFF20) || (cp >= 0xFF3B && cp <= 0xFF40) ||
           (cp >= 0xFF5B && cp <= 0xFF65) || cp >= 0xFFF0;
}

Char ClassifyAt(std::string_view text, std::size_t i, std::size_t end) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return {Kind::Letter, 1};
    if (c >= '0' && c <= '9')
        return {Kind::Digit, 1};
    if (c == '\'')
        return {Kind::Apostrophe, 1};
    if (c == '-')
        return {Kind::Hyphen, 1};
    if (static_cast<unsigned char>(c) < 0x80)
        return {Kind::Other, 1};
    std::size_t length = 1;
    const char32_t cp = DecodeAt(text, i, end, length);
    // A malformed byte counts as a letter, so it stays within the word around it instead of
    // cutting it in two.
    if (cp == kInvalid)
        return {Kind::Letter, 1};
    if (cp == 0x2019 || cp == 0x02BC)
        return {Kind::Apostrophe, length};
    if (cp == 0x2010 || cp == 0x2011)
        return {Kind::Hyphen, length};
    return {SeparatesWords(cp) ? Kind::Other : Kind::Letter, length};
}

bool InWord(Kind k) {
    return k == Kind::Letter || k == Kind::Digit;
}

// Judges the whole piece between blanks. substr(0, 4) of a shorter piece is just that piece, so no
// length check is needed.
bool IsAddress(std::string_view chunk) {
    return chunk.find('@') != std::string_view::npos ||
           chunk.find("://") != std::string_view::npos || chunk.substr(0, 4) == "www.";
}

// The words between begin and end, which hold no blank.
void WordsInChunk(std::string_view text, std::size_t begin, std::size_t end,
                  const NeverMarked& skip, std::vector<WordSpan>& out) {
    std::size_t i = begin;
    while (i < end) {
        Char c = ClassifyAt(text, i, end);
        if (!InWord(c.kind)) {
            i += c.length;
            continue;
        }
        const std::size_t start = i;
        bool digit = false;
        // Each turn takes a run of letters and digits, then goes on only if one apostrophe or
        // hyphen is directly followed by another run. So "don't" is one word, "dogs'" ends before
        // its apostrophe, and "a--b" gives "a" and "b".
        for (;;) {
            while (i < end) {
                c = ClassifyAt(text, i, end);
                if (!InWord(c.kind))
                    break;
                digit = digit || c.kind == Kind::Digit;
                i += c.length;
            }
            // c is the character that stopped the run only while i < end; at the end it is still
            // the last one read, hence the order of the tests.
            if (i >= end || (c.kind != Kind::Apostrophe && c.kind != Kind::Hyphen))
                break;
            const std::size_t next = i + c.length;
            if (next >= end || !InWord(ClassifyAt(text, next, end).kind))
                break;
            i = next;
        }
        const std::string_view word = text.substr(start, i - start);
        // One digit anywhere drops the whole joined word, so "B2-level" gives no span at all.
        if (!digit && (skip.Empty() || !skip.Contains(word)))
            out.push_back({start, i - start});
    }
}

// Only ASCII capitals are folded, so "É" and "é" give different keys. Changing this affects stored
// names and lookups alike, as both go through here.
std::string Key(std::string_view word) {
    std::string key = NormaliseWord(word);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

} // namespace

// Comparing at every byte is sound because a UTF-8 lead byte does not occur inside another
// character. The result may be shorter than the input, so offsets into one do not fit the other.
std::string NormaliseWord(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const std::string_view rest = word.substr(i);
        if (rest.substr(0, 3) == "\xE2\x80\x99") { // U+2019
            out += '\'';
            i += 2;
        } else if (rest.substr(0, 2) == "\xCA\xBC") { // U+02BC
            out += '\'';
            i += 1;
        } else if (rest.substr(0, 3) == "\xE2\x80\x90" || rest.substr(0, 3) == "\xE2\x80\x91") {
            out += '-';
            i += 2;
        } else {
            out += word[i];
        }
    }
    return out;
}

bool HasDigit(std::string_view word) {
    for (char c : word)
        if (c >= '0' && c <= '9')
            return true;
    return false;
}

NeverMarked::NeverMarked(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        Add(name);
}

void NeverMarked::Add(std::string_view names) {
    // Stores a hyphenated name whole and in parts: "North-West" adds "north-west", "north" and
    // "west". Without a hyphen the only part is the word itself, already stored.
    for (const WordSpan& w : FindWords(names)) {
        const std::string_view word = names.substr(w.offset, w.length);
        words_.insert(Key(word));
        for (const WordSpan& part : HyphenParts(word))
            words_.insert(Key(word.substr(part.offset, part.length)));
    }
}

bool NeverMarked::Contains(std::string_view word) const {
    const std::string key = Key(word);
    if (words_.count(key))
        return true;
    const std::size_t n = key.size();
    // A possessive matches its name: "Anna’s" has the key "anna's", found as "anna". The key
    // already has a plain apostrophe, so one comparison serves both forms, and n > 2 ensures that
    // something is left before it.
    return n > 2 && key.compare(n - 2, 2, "'s") == 0 && words_.count(key.substr(0, n - 2));
}

std::vector<WordSpan> FindWords(std::string_view text, const NeverMarked& skip) {
    std::vector<WordSpan> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && IsBlank(text[i]))
            ++i;
        const std::size_t begin = i;
        while (i < n && !IsBlank(text[i]))
            ++i;
        // Blanks at the end of the text leave begin equal to i, an empty piece that is passed
        // over.
        if (i > begin && !IsAddress(text.substr(begin, i - begin)))
            WordsInChunk(text, begin, i, skip, out);
    }
    return out;
}

std::vector<WordSpan> HyphenParts(std::string_view word) {
    std::vector<WordSpan> parts;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < word.size()) {
        const Char c = ClassifyAt(word, i, word.size());
        if (c.kind == Kind::Hyphen) {
            // Empty pieces from a leading, doubled or trailing hyphen are left out: "well-known"
            // gives {0, 4} and {5, 5}, "well-" only {0, 4}.
            if (i > start)
                parts.push_back({start, i - start});
            start = i + c.length;
        }
        i += c.length;
    }
    if (word.size() > start)
        parts.push_back({start, word.size() - start});
    return parts;
}

} // namespace quillon
