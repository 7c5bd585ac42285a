/*
 * Decodes bank bytes, choosing one encoding for the whole text of each call, and shortens long
 * texts for display.
 */
#include "bank/bank_text.h"

#include "common/text.h"

namespace quillon {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; unassigned codes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString DecodeBankText(std::string_view bytes) {
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Each byte gives exactly one UTF-16 unit, so the loop fills the whole uninitialized string.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    for (char ch : bytes) {
        // Plain char may be negative, which would break the range test and index; 0x93 gives entry
        // 19, U+201C.
        const auto c = static_cast<unsigned char>(ch);
        *d++ = (c >= 0x80 && c <= 0x9F) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return out;
}

QString CutShort(const QString& text) {
    if (text.size() <= kLongestShownText)
        return text;
    qsizetype keep = kLongestShownText;
    // Never part a surrogate pair.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    // At most 1001 units result: 1000 kept, or 999 beside a pair, plus the ellipsis.
    return text.left(keep) + QChar(0x2026);
}

} // namespace quillon
