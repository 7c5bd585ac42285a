// Comma-separated text as spreadsheets and school systems write it: the encoding, the
// separator, and fields quoted with "" escapes and line breaks inside quotes.
#pragma once

#include "common/csv_cell.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class TextEncoding { Utf8, Utf8WithBom, Utf16, Windows1252 };

// The bytes as UTF-8: a byte-order mark is dropped, UTF-16 with a byte-order mark converted,
// and anything else that is not valid UTF-8 read as Windows-1252, the code page spreadsheets
// on Windows save in.
std::string DecodeText(std::string_view bytes, TextEncoding* found = nullptr);

std::string Windows1252ToUtf8(std::string_view bytes);

// Comma, semicolon or tab: the one found most often in the first record outside quotes; a
// comma when none is there.
char DetectSeparator(std::string_view text);

using CsvRecord = std::vector<std::string>;

// Records end at CR LF, LF or a lone CR outside quotes. A quoted field may hold separators,
// line breaks and "" for a quote; blanks before its opening quote are dropped, and text
// after its closing quote is kept. A line break at the very end makes no empty record.
std::vector<CsvRecord> ParseCsv(std::string_view text, char separator);

// The fields with separators between them, ended by CR LF.
std::string FormatCsvRecord(const CsvRecord& record, char separator = ',');

} // namespace quillon
