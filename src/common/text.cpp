/*
 * Splits, trims, checks and converts text held as raw bytes. LineReader walks a view of the
 * caller's buffer, with FindLineEnd locating the end of each line, and SplitLines repeats this
 * until AtEnd. Utf16ToUtf8 joins surrogate pairs and passes each code point to AppendUtf8. Trimmed
 * text and lines are views into the caller's bytes, which must outlive them.
 */
#include "common/text.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define QUILLON_HAVE_SSE2 1
#include <emmintrin.h>
#ifdef _MSC_VER
#include <intrin.h>
#endif
#else
#define QUILLON_HAVE_SSE2 0
#endif

namespace quillon {

// For text of blanks alone b stops at the size, where substr is still valid and gives an empty
// view.
std::string_view Trim(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return TrimRight(s.substr(b));
}

std::string_view TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return s.substr(0, e);
}

std::string CapitaliseFirst(std::string s) {
    if (!s.empty())
        s[0] = CapitaliseChar(s[0]);
    return s;
}

// Counts code points, not visible characters: an e followed by a combining accent counts as two.
std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

namespace {

// These bytes must stay the same three that FindLineEnd compares in blocks, or a line's end would
// depend on where it fell in the buffer.
inline bool EndsLine(char c) {
    return c == '\n' || c == '\r' || c == 26;
}

#if QUILLON_HAVE_SSE2
// The mask must not be zero, as neither intrinsic defines a result for it.
inline unsigned LowestSetBit(unsigned mask) {
#ifdef _MSC_VER
    unsigned long index;
    _BitScanForward(&index, mask);
    return index;
#else
    return static_cast<unsigned>(__builtin_ctz(mask));
#endif
}
#endif

// The first CR, LF or byte 26 at or after p, or end. Bank files can be large, so this looks at
// sixteen bytes at a time where the processor allows.
const char* FindLineEnd(const char* p, const char* end) {
#if QUILLON_HAVE_SSE2
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i eot = _mm_set1_epi8(26);
    // Only full blocks are loaded, so nothing past end is read; the last 15 bytes or fewer go to
    // the plain loop below.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                         _mm_cmpeq_epi8(v, eot));
        // One bit per byte, the first byte lowest: an LF at p + 5 and a CR at p + 9 give 0x220,
        // whose lowest set bit is 5.
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0)
            return p + LowestSetBit(mask);
        p += 16;
    }
#endif
    while (p < end && !EndsLine(*p))
        ++p;
    return p;
}

} // namespace

std::string_view LineReader::ReadLine() {
    if (AtEnd())
        return {};
    const char* begin = data_.data() + pos_;
    const char* stop = FindLineEnd(begin, data_.data() + data_.size());
    const std::string_view line(begin, static_cast<std::size_t>(stop - begin));
    pos_ += line.size();
    if (pos_ < data_.size()) {
        const char c = data_[pos_];
        // Byte 26 is not stepped over: "ab", byte 26, "cd" gives the line "ab", and then AtEnd is
        // true.
        if (c == kEndOfText) {
            data_ = data_.substr(0, pos_); // nothing after it is read
        } else {
            ++pos_;
            // Taking the LF along with its CR keeps "a\r\nb" at two lines, with no empty one
            // between.
            if (c == '\r' && pos_ < data_.size() && data_[pos_] == '\n')
                ++pos_;
        }
    }
    return line;
}

// A final line end adds no empty line: "a\n" gives one line, "a\n\n" two, and empty text none.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    LineReader reader(bytes);
    while (!reader.AtEnd())
        lines.push_back(reader.ReadLine());
    return lines;
}

} // namespace quillon

namespace quillon {

bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        // Narrowing the second byte's range is enough to refuse overlong forms, surrogates and
        // values above U+10FFFF: E0 80 80 fails because E0 needs at least A0 next.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        // Checked before the later bytes are read; a sequence cut short by the end of the text is
        // invalid.
        if (i + len > n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

// pos must be below s.size(). This is looser than IsValidUtf8: overlong forms and surrogates are
// decoded as they stand. A caller stepping through text must handle length 0, or it stays in
// place.
std::pair<char32_t, std::size_t> DecodeUtf8At(std::string_view s, std::size_t pos) {
    const auto c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80)
        return {c, 1};
    std::size_t n = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return {0, 0};
    }
    if (pos + n > s.size())
        return {0, 0};
    for (std::size_t i = 1; i < n; ++i) {
        const auto d = static_cast<unsigned char>(s[pos + i]);
        if ((d & 0xC0) != 0x80)
            return {0, 0};
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 = 233,
        // U+00E9.
        cp = (cp << 6) | (d & 0x3F);
    }
    return {cp, n};
}

// Surrogate values are not checked here; Utf16ToUtf8 replaces unpaired ones before calling. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    const std::size_t n = bytes.size();
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? ((a << 8) | b) : (a | (b << 8));
    };
    std::string out;
    // Enough for the worst case: a lone unit gives at most three bytes, a surrogate pair four for
    // its two units.
    out.reserve(n / 2 * 3);
    std::size_t i = 0;
    while (i + 1 < n) {
        const std::uint32_t u = unit(i);
        i += 2;
        std::uint32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // Taken as unpaired until a low surrogate follows. A unit that is not one is left
            // unread, so the next round converts it by itself.
            cp = kReplacement;
            if (i + 1 < n) {
                const std::uint32_t low = unit(i);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    cp = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace quillon
