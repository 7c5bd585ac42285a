/*
 * Turns class list bytes into UTF-8 records, and records back into text. DecodeText comes first,
 * because DetectSeparator and ParseCsv compare single bytes and need separators, quotes and line
 * breaks to be plain ASCII. The separator found is then handed to ParseCsv by the caller. The
 * functions share no state, and malformed input gives a best reading instead of an error.
 */
#include "workbook/csv.h"

#include "common/text.h"

#include <array>
#include <cstdint>

namespace quillon {

namespace {

// 0x80 to 0x9F; the five unassigned bytes keep their own code points, as browsers read them.
constexpr std::array<std::uint16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// substr cuts the length to what is there, so a text shorter than the prefix compares unequal and
// does not throw.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // ASCII is copied, 0x80 to 0x9F goes through the table, and from 0xA0 up the byte is its
        // own code point. So 0x80 becomes U+20AC and 0xE9 becomes U+00E9.
        if (c < 0x80)
            out.push_back(ch);
        else if (c < 0xA0)
            AppendUtf8(out, k1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::string DecodeText(std::string_view bytes, TextEncoding* found) {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string text;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        const std::string_view rest = bytes.substr(3);
        // A UTF-8 mark does not prove the rest is UTF-8. When it is not, the mark is still dropped
        // but the encoding reported is Windows1252.
        encoding = IsValidUtf8(rest) ? TextEncoding::Utf8WithBom : TextEncoding::Windows1252;
        text = encoding == TextEncoding::Utf8WithBom ? std::string(rest) : Windows1252ToUtf8(rest);
    } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        encoding = TextEncoding::Utf16;
        text = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        // The mark itself is two bytes, so an odd total means the text after it is odd too.
        if (bytes.size() % 2 != 0) // half a character at the end
            AppendUtf8(text, 0xFFFD);
    } else if (IsValidUtf8(bytes)) {
        text = std::string(bytes);
    } else {
        encoding = TextEncoding::Windows1252;
        text = Windows1252ToUtf8(bytes);
    }
    if (found)
        *found = encoding;
    return text;
}

char DetectSeparator(std::string_view text) {
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        // A doubled quote flips the state twice and so changes nothing, which lets "" escapes pass
        // without special handling.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == '\r' || c == '\n')
                break;
            commas += c == ',';
            semicolons += c == ';';
            tabs += c == '\t';
        }
    }
    // Ties fall towards the comma: "a;b,c" gives a comma, "a;b;c,d" a semicolon, and tabs must
    // outnumber both others.
    if (tabs > commas && tabs > semicolons)
        return '\t';
    if (semicolons > commas)
        return ';';
    return ',';
}

std::vector<CsvRecord> ParseCsv(std::string_view text, char separator) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    // Whether the field so far is blanks only, so that an opening quote may still follow.
    bool fieldBlank = true;
    const auto endField = [&] {
        // A moved-from string has no promised content, so it is cleared before the next field uses
        // it.
        record.push_back(std::move(field));
        field.clear();
        fieldBlank = true;
    };
    const auto endRecord = [&] {
        endField();
        records.push_back(std::move(record));
        record.clear();
    };

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        // A quote opens a quoted field only while nothing but blanks came before it; in 5" it is
        // an ordinary character. Clearing fieldBlank also makes an empty "" count as a field at
        // the end of the text.
        if (c == '"' && fieldBlank) {
            field.clear();
            fieldBlank = false;
            ++i;
            // An unclosed quote takes everything up to the end of the text into this field.
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(text[i++]);
            }
            continue;
        }
        if (c == separator) {
            endField();
            ++i;
        } else if (c == '\r' || c == '\n') {
            endRecord();
            // CR LF is stepped over as one break; taken singly, the LF would add a record holding
            // one empty field.
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        } else {
            field.push_back(c);
            if (c != ' ' && c != '\t')
                fieldBlank = false;
            ++i;
        }
    }
    // The last record has no line break after it, unless the text ended with one.
    if (!record.empty() || !field.empty() || !fieldBlank ||
        (n > 0 && text[n - 1] != '\n' && text[n - 1] != '\r'))
        endRecord();
    return records;
}

std::string FormatCsvRecord(const CsvRecord& record, char separator) {
    std::string out;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        AppendCsvField(out, record[i], separator);
    }
    out.append("\r\n");
    return out;
}

} // namespace quillon
