/*
 * Reads a comment bank file into a header, sections and unread lines, lets them be edited, and
 * writes them back with untouched lines keeping their own bytes. FromFile splits the bytes by
 * encoding, then shares the lines out by the grammar. Lines are shared and constant, so an edit
 * puts a new line in place of the old one or moves the pointer. Layout sets the lines in file
 * order and settles their line ends, and both FileBytes and GrammarText write from it. Hazards and
 * ReadsAsShown write the document, read it again with ShownBank and compare.
 */
#include "bank/bank_document.h"

#include "common/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>

namespace quillon {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A section ends at a line holding just this one character, blanks around it aside.
constexpr std::string_view kSeparator = "\"";
// Reading stops at this character. It and what follows go into the suffix, so they are written
// back though no line holds them.
constexpr char kEndOfText = 26;

bool IsSeparator(std::string_view line) {
    return Trim(line) == kSeparator;
}

// The line must have at least two characters once trimmed, or substr throws; callers pass header
// lines, which begin with "//". "//  Maths " gives "Maths".
std::string_view HeaderText(std::string_view line) {
    return Trim(Trim(line).substr(2));
}

bool IsHeaderLine(std::string_view line) {
    return Trim(line).substr(0, 2) == "//";
}

// The lines of the file with their own bytes, split where the grammar splits them.
struct SplitFile {
    BankEncoding encoding = BankEncoding::Bytes;
    // The byte order marks at the start, kept apart so they are no part of the first line's text.
    std::string prefix;
    std::vector<BankLine> lines;
    std::string suffix;
};

// Prefix, the raw bytes of the lines and suffix, put together in order, give the input again;
// FileBytes relies on that. "a\r\nb" becomes the line "a" ending in "\r\n" and the line "b" with
// no end.
SplitFile SplitBytes(std::string_view bytes, BankEncoding encoding, std::size_t prefixSize) {
    SplitFile out;
    out.encoding = encoding;
    out.prefix = std::string(bytes.substr(0, prefixSize));
    std::size_t p = prefixSize;
    while (p < bytes.size()) {
        // An end-of-text character at the start of a line makes no empty line, while one after
        // some text leaves that text as a last line without an end.
        if (bytes[p] == kEndOfText)
            break;
        std::size_t q = p;
        while (q < bytes.size() && bytes[q] != '\n' && bytes[q] != '\r' && bytes[q] != kEndOfText)
            ++q;
        BankLine line;
        line.text = std::string(bytes.substr(p, q - p));
        if (q < bytes.size() && bytes[q] != kEndOfText) {
            // CR and LF together are one line end; a CR or an LF alone is one too. Without this
            // check a CRLF file would show a blank line after each line.
            const bool crlf = bytes[q] == '\r' && q + 1 < bytes.size() && bytes[q + 1] == '\n';
            line.end = crlf ? "\r\n" : std::string(1, bytes[q]);
        }
        line.raw = line.text + line.end;
        p = q + line.end.size();
        out.lines.push_back(std::move(line));
        if (q < bytes.size() && bytes[q] == kEndOfText) {
            p = q;
            break;
        }
    }
    out.suffix = std::string(bytes.substr(p));
    return out;
}

// Works like SplitBytes, two bytes at a time: text becomes UTF-8 for the grammar, raw keeps the
// UTF-16 bytes. An odd byte left at the end is no whole unit and goes into the suffix.
SplitFile SplitUtf16(std::string_view bytes, bool big) {
    SplitFile out;
    out.encoding = big ? BankEncoding::Utf16Be : BankEncoding::Utf16Le;
    // Reads the bytes at i and i + 1, so callers first check that i + 1 is inside the input.
    const auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return big ? ((a << 8) | b) : (a | (b << 8));
    };
    std::size_t p = 2;
    // A second mark becomes the UTF-8 one the grammar drops: it is no part of the first line.
    if (p + 1 < bytes.size() && unit(p) == 0xFEFF)
        p += 2;
    out.prefix = std::string(bytes.substr(0, p));
    while (p + 1 < bytes.size()) {
        if (unit(p) == kEndOfText)
            break;
        std::size_t q = p;
        while (q + 1 < bytes.size() && unit(q) != '\n' && unit(q) != '\r' && unit(q) != kEndOfText)
            q += 2;
        BankLine line;
        line.text = Utf16ToUtf8(bytes.substr(p, q - p), big);
        std::size_t endBytes = 0;
        if (q + 1 < bytes.size() && unit(q) != kEndOfText) {
            // The CR takes bytes q and q + 1 and the LF q + 2 and q + 3, hence the check on q + 3.
            const bool crlf = unit(q) == '\r' && q + 3 < bytes.size() && unit(q + 2) == '\n';
            line.end = crlf ? "\r\n" : std::string(1, static_cast<char>(unit(q)));
            // Counted in file bytes: the "\r\n" in line.end is two characters but four bytes here,
            // so p cannot move on by line.end.size().
            endBytes = crlf ? 4 : 2;
        }
        line.raw = std::string(bytes.substr(p, q - p + endBytes));
        p = q + endBytes;
        const bool stopped = q + 1 < bytes.size() && unit(q) == kEndOfText;
        out.lines.push_back(std::move(line));
        if (stopped || endBytes == 0)
            break;
    }
    out.suffix = std::string(bytes.substr(std::min(p, bytes.size())));
    return out;
}

// The encoding is chosen by the mark alone. A file without one is Bytes, whether UTF-8 or an
// eight-bit code page; FromFile tells those apart by checking the text.
SplitFile Split(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return SplitUtf16(bytes, false);
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return SplitUtf16(bytes, true);
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        return SplitBytes(bytes, BankEncoding::Utf8Bom, kUtf8Bom.size());
    return SplitBytes(bytes, BankEncoding::Bytes, 0);
}

// Invalid UTF-8 as U+FFFD, for a file that can hold nothing else.
std::string ValidUtf8(std::string_view text) {
    if (IsValidUtf8(text))
        return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // The first byte says how long the sequence should be; IsValidUtf8 then judges the whole
        // piece, which catches missing or wrong following bytes.
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xC2 && c <= 0xDF)
            len = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4;
        if (c < 0x80 || (i + len <= text.size() && IsValidUtf8(text.substr(i, len)))) {
            out.append(text.substr(i, c < 0x80 ? 1 : len));
            i += c < 0x80 ? 1 : len;
        } else {
            AppendUtf8(out, 0xFFFD);
            // Moves on by one byte, not by the length claimed, so good text after a bad byte is
            // kept: in "a\xE9" "b" the E9 claims three bytes, becomes one U+FFFD, and the b
            // survives.
            ++i;
        }
    }
    return out;
}

// The code point at i of valid UTF-8, and the bytes it takes.
std::pair<std::uint32_t, std::size_t> CodePointAt(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return {c, 1};
    // The length comes from the first byte without checks, so the text must be valid. C3 A9 has
    // length 2: 0x03 shifted by six bits, with 0x29 added, is U+00E9.
    const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return {cp, len};
}

std::string Utf8ToUtf16(std::string_view utf8, bool big) {
    // CodePointAt needs valid input, so bad bytes are replaced first.
    const std::string valid = ValidUtf8(utf8);
    std::string out;
    const auto put = [&](std::uint32_t u) {
        const char hi = static_cast<char>((u >> 8) & 0xFF);
        const char lo = static_cast<char>(u & 0xFF);
        out += big ? hi : lo;
        out += big ? lo : hi;
    };
    for (std::size_t i = 0; i < valid.size();) {
        const auto [cp, len] = CodePointAt(valid, i);
        i += len;
        if (cp >= 0x10000) {
            // Above U+FFFF a character takes two units of ten bits each. U+1F600 less 0x10000 is
            // 0xF600, which gives 0xD83D and then 0xDE00.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// Entry i is the code point of byte 0x80 + i. Entries such as 0x0081 stand for themselves, so
// those bytes can be written back too.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Changes A to Z and nothing else, so the bytes of a longer UTF-8 character stay intact.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Order of comments without regard to ASCII case; where one text begins the other, the shorter
// comes first. Texts that differ in case alone are equal here, so the stable sort keeps them in
// their present order.
bool SortsBefore(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared unsigned: with a signed char, bytes from 0x80 up would be negative and accented
        // letters would sort before "a" instead of after "z".
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

const BankLine& SeparatorLine() {
    // Static because Layout hands out pointers to it that outlive the call. Its empty raw makes
    // FileBytes encode it for the file, and Layout supplies its line end.
    static const BankLine line{std::string(kSeparator), std::string(), std::string()};
    return line;
}

} // namespace

CommentBank ShownBank(std::string_view fileBytes) {
    CommentBank bank = ParseCommentBank(BankBytesAsUtf8(std::string(fileBytes)));
    // Drops an empty last section as FromFile does, so that the two can be compared section by
    // section.
    if (!bank.sections.empty() && bank.sections.back().title.empty() &&
        bank.sections.back().comments.empty())
        bank.sections.pop_back();
    bank.overflow = false;
    return bank;
}

// Order counts, for sections and for comments. A missing header and an empty one are different.
bool SameContent(const CommentBank& a, const CommentBank& b) {
    if (a.header != b.header || a.sections.size() != b.sections.size())
        return false;
    for (std::size_t k = 0; k < a.sections.size(); ++k)
        if (a.sections[k].title != b.sections[k].title ||
            a.sections[k].comments != b.sections[k].comments)
            return false;
    return true;
}

// All or nothing: one character that the code page lacks, or invalid UTF-8, gives no result rather
// than a text with gaps.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    if (!IsValidUtf8(utf8))
        return std::nullopt;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [cp, len] = CodePointAt(utf8, i);
        i += len;
        // These code points have the same number as their byte. Others must be in the table:
        // U+20AC is entry 0 and becomes byte 0x80.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        const auto high = std::find(kCp1252High.begin(), kCp1252High.end(), cp);
        if (high == kCp1252High.end())
            return std::nullopt;
        out += static_cast<char>(0x80 + (high - kCp1252High.begin()));
    }
    return out;
}

// Maps comment numbers to places in body, where blank lines sit between comments: a body of "A",
// "", "B" gives 0 and 2. The places hold until a line is inserted or erased, so callers ask again
// for each edit.
std::vector<int> BankDocument::Section::CommentSlots() const {
    std::vector<int> slots;
    for (std::size_t i = 0; i < body.size(); ++i)
        if (!Trim(body[i]->text).empty())
            slots.push_back(static_cast<int>(i));
    return slots;
}

std::vector<BankLinePtr> BankDocument::Section::CommentLines() const {
    std::vector<BankLinePtr> lines;
    for (int i : CommentSlots())
        lines.push_back(body[i]);
    return lines;
}

void BankDocument::Section::SetCommentLines(const std::vector<BankLinePtr>& lines) {
    // The comments change places; blank lines stay where they were.
    const std::vector<int> slots = CommentSlots();
    // With slots 0 and 2, the lines B, A turn "A", "", "B" into "B", "", "A". Callers pass as many
    // lines as there are slots; surplus lines would be dropped.
    for (std::size_t i = 0; i < slots.size() && i < lines.size(); ++i)
        body[slots[i]] = lines[i];
}

BankDocument::BankDocument() = default;

// Input without edits comes back from FileBytes unchanged, so whatever the grammar does not place
// in the header or a section must end up in the tail, the prefix or the suffix.
BankDocument BankDocument::FromFile(std::string fileBytes) {
    SplitFile split = Split(fileBytes);
    BankDocument doc;
    doc.encoding_ = split.encoding;
    doc.prefix_ = std::move(split.prefix);
    doc.suffix_ = std::move(split.suffix);

    // Line ends are counted because a file may mix them; new lines take the commonest.
    std::map<std::string, int> ends;
    std::string allText;
    for (const BankLine& line : split.lines) {
        if (!line.end.empty())
            ++ends[line.end];
        allText += line.text;
    }
    int most = 0;
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // Strictly more is needed to replace an earlier choice, so a tie goes to "\r\n" before
        // "\n" and to "\n" before "\r". A file with no line end leaves the default in place.
        if (ends[end] > most) {
            most = ends[end];
            doc.newLineEnd_ = end;
        }
    }
    // Text that is not valid UTF-8 is taken for an eight-bit file, for which ForFile converts new
    // text.
    doc.eightBit_ = (doc.encoding_ == BankEncoding::Bytes ||
                     doc.encoding_ == BankEncoding::Utf8Bom) &&
                    !IsValidUtf8(allText);
    doc.finalLineEnd_ = split.lines.empty() || !split.lines.back().end.empty();

    std::vector<BankLinePtr> lines;
    lines.reserve(split.lines.size());
    // Moves the text out of split.lines, so the counts and checks above must come first.
    for (BankLine& line : split.lines)
        lines.push_back(std::make_shared<const BankLine>(std::move(line)));

    // The grammar, line by line, as the loader reads it; a line past the end is -1.
    const int n = static_cast<int>(lines.size());
    int next = 0;
    // Past the end this gives -1 without moving on, and text turns -1 into an empty string, so the
    // loops below need no bounds checks of their own.
    const auto read = [&]() { return next < n ? next++ : -1; };
    const auto text = [&](int i) { return i < 0 ? std::string_view() : Trim(lines[i]->text); };

    struct Parsed {
        // Indexes into lines; nothing is copied until the sections are built.
        int title = -1;
        std::vector<int> body;
        int end = -1; // the separator line, or the line at which the file ended
        bool closed = false;
    };
    std::vector<Parsed> parsed;
    int title = read();
    int afterHeader = 0;
    // Only the very first line can be a header. The index is valid here, since a line past the end
    // reads as empty.
    if (IsHeaderLine(text(title))) {
        doc.header_ = lines[title];
        afterHeader = title + 1;
        title = read();
    }
    for (;;) {
        Parsed& p = parsed.emplace_back();
        p.title = title;
        for (;;) {
            const int i = read();
            // Tested before the end of the file, so a separator on the last line still closes its
            // section.
            if (IsSeparator(text(i))) {
                p.closed = true;
                p.end = i;
                break;
            }
            // A last line that is no separator ends the section and is not taken as a comment. For
            // "T", "A", "B" the title is T, the body holds A, and B goes to the tail.
            if (next >= n) {
                p.end = i;
                break;
            }
            p.body.push_back(i);
        }
        // At the limit reading stops even after a separator; the lines left over go to the tail.
        if (!p.closed || static_cast<int>(parsed.size()) == kMaxSections)
            break;
        title = read();
    }

    // After a final separator the loop opens one more section with nothing in it, which is dropped
    // here. Empty sections further up stay. Any blank lines of the dropped one fall to the tail,
    // which then starts after the section before it.
    const Parsed& last = parsed.back();
    bool lastShown = !text(last.title).empty();
    for (int i : last.body)
        lastShown = lastShown || !text(i).empty();
    if (!lastShown)
        parsed.pop_back();

    for (const Parsed& p : parsed) {
        Section& s = doc.sections_.emplace_back();
        // The title is a real line: a section whose title was past the end has no body either and
        // was dropped above.
        s.title = lines[p.title];
        for (int i : p.body)
            s.body.push_back(lines[i]);
        if (p.closed)
            s.closing = lines[p.end];
    }
    int tailFrom = afterHeader;
    if (!parsed.empty()) {
        const Parsed& p = parsed.back();
        doc.openEnd_ = !p.closed;
        // An end of -1 means that the title was the file's last line, so nothing is left for the
        // tail.
        tailFrom = p.closed ? p.end + 1 : (p.end < 0 ? n : p.end);
    }
    for (int i = tailFrom; i < n; ++i)
        doc.tail_.push_back(lines[i]);
    return doc;
}

// The one place that decides what is written and in which order. The entries point at lines the
// document owns, so they must be used before the next edit.
std::vector<BankDocument::Written> BankDocument::Layout() const {
    std::vector<Written> out;
    const auto put = [&](const BankLine* line, BankLineOwner owner) {
        // The end is copied so that it can be adjusted below without touching the shared line.
        out.push_back({line, line->end, owner});
    };
    if (header_)
        put(header_.get(), {BankLineOwner::Header, -1, -1});
    const int count = SectionCount();
    for (int k = 0; k < count; ++k) {
        const Section& s = sections_[k];
        put(s.title.get(), {BankLineOwner::Title, k, -1});
        int comment = 0;
        bool hasComments = false;
        for (const BankLinePtr& line : s.body) {
            if (Trim(line->text).empty()) {
                put(line.get(), {BankLineOwner::Blank, k, -1});
            } else {
                // Blank lines take no number, so this is the same number that Comment and
                // SetComment use.
                put(line.get(), {BankLineOwner::Comment, k, comment++});
                hasComments = true;
            }
        }
        // The last section of a file that ends without a separator line keeps ending so while
        // its last line (never read) is there to end it, or nothing would be lost without one.
        const bool last = k + 1 == count;
        // For a file holding just "T", adding the comment "A" leaves no unread line after it.
        // Without a separator A would be the last line and be lost on reading, so here one is
        // written.
        if (last && openEnd_ && (!tail_.empty() || !hasComments))
            continue;
        // A section has no closing line of its own if the file ended inside it; once another
        // section follows, it needs one and borrows the shared line.
        put(s.closing ? s.closing.get() : &SeparatorLine(), {BankLineOwner::Closing, k, -1});
    }
    for (const BankLinePtr& line : tail_)
        put(line.get(), {BankLineOwner::Unread, -1, -1});

    // A line that was last in the file may have no end; if an edit moves it up or puts something
    // after it, it would run into the next line.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i].end.empty())
            out[i].end = newLineEnd_;
    // A file that ended without a line end still does, unless its last line is its own.
    if (!out.empty() && out.back().line->raw.empty() && !finalLineEnd_)
        out.back().end.clear();
    else if (!out.empty() && out.back().line->raw.empty() && out.back().end.empty())
        out.back().end = newLineEnd_;
    return out;
}

// Text of the byte encodings is already in the file's own bytes and passes through; the mark is
// not added here, as it is in the prefix.
std::string BankDocument::Encode(std::string_view text) const {
    switch (encoding_) {
    case BankEncoding::Utf16Le:
        return Utf8ToUtf16(text, false);
    case BankEncoding::Utf16Be:
        return Utf8ToUtf16(text, true);
    default:
        return std::string(text);
    }
}

std::string BankDocument::FileBytes() const {
    std::string out = prefix_;
    for (const Written& w : Layout()) {
        // Raw is empty for new lines alone, so lines from the file are copied byte for byte, even
        // where UTF-16 text could not be converted and back without change. If Layout gave such a
        // line an end, just the end is encoded.
        if (!w.line->raw.empty() && w.end == w.line->end)
            out += w.line->raw;
        else if (!w.line->raw.empty() && w.line->end.empty())
            out += w.line->raw + Encode(w.end);
        else
            out += Encode(w.line->text + w.end);
    }
    out += suffix_;
    return out;
}

// The text as the grammar sees it, without prefix or suffix. Owners, if given, is emptied and gets
// one entry per line, so line i of the text belongs to entry i.
std::string BankDocument::GrammarText(std::vector<BankLineOwner>* owners) const {
    std::string out;
    const std::vector<Written> layout = Layout();
    if (owners)
        owners->clear();
    for (const Written& w : layout) {
        out += w.line->text;
        out += w.end;
        if (owners)
            owners->push_back(w.owner);
    }
    return out;
}

// A bare "//" gives an empty header, which is not the same as none.
std::optional<std::string> BankDocument::Header() const {
    if (!header_)
        return std::nullopt;
    return std::string(HeaderText(header_->text));
}

// A section out of range throws here and in the other reading methods, whereas the editing methods
// return false.
std::string BankDocument::Title(int section) const {
    return std::string(Trim(sections_.at(section).title->text));
}

std::vector<std::string> BankDocument::Comments(int section) const {
    std::vector<std::string> out;
    for (const BankLinePtr& line : sections_.at(section).body) {
        const std::string_view t = Trim(line->text);
        if (!t.empty())
            out.emplace_back(t);
    }
    return out;
}

int BankDocument::CommentCount(int section) const {
    return static_cast<int>(sections_.at(section).CommentSlots().size());
}

std::string BankDocument::Comment(int section, int line) const {
    const Section& s = sections_.at(section);
    return std::string(Trim(s.body.at(s.CommentSlots().at(line))->text));
}

CommentBank BankDocument::Content() const {
    CommentBank bank;
    bank.header = Header();
    for (int k = 0; k < SectionCount(); ++k)
        bank.sections.push_back({Title(k), Comments(k)});
    return bank;
}

// Makes text fit on one line of the file: a line break inside it would split it in two, and an
// end-of-text character would cut off the rest of the file. Each is replaced singly, so "a\r\nb"
// gets two blanks.
std::string BankDocument::OneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == kEndOfText)
            c = ' ';
    std::string_view trimmed = Trim(out);
    // A mark at the very start of the file is dropped by the loader; in a line it is no text.
    while (trimmed.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        trimmed = Trim(trimmed.substr(kUtf8Bom.size()));
    return std::string(trimmed);
}

// If a single character does not fit the code page, the whole text stays UTF-8. The editing
// methods do not call this; they store the text they are given.
std::string BankDocument::ForFile(std::string_view utf8) const {
    if (eightBit_)
        if (std::optional<std::string> cp = Utf8ToCp1252(utf8))
            return *cp;
    return std::string(utf8);
}

BankLinePtr BankDocument::NewLine(std::string text) const {
    // A UTF-16 file holds only what UTF-8 can say.
    if (encoding_ == BankEncoding::Utf16Le || encoding_ == BankEncoding::Utf16Be)
        text = ValidUtf8(text);
    // The empty raw marks the line as new, so FileBytes encodes its text.
    return std::make_shared<const BankLine>(BankLine{std::move(text), newLineEnd_, std::string()});
}

// Empty text removes the header. With "//Maths" in the file, the text "Physics" is written as
// "//Physics"; with no header yet it becomes "// Physics".
void BankDocument::SetHeader(std::string_view text) {
    const std::string line = OneLine(text);
    if (line.empty()) {
        header_.reset();
        return;
    }
    // The same text leaves the line alone, and with it the file's own bytes and spacing.
    if (header_ && HeaderText(header_->text) == line)
        return;
    // Written as the file wrote it: "//" and the text, with a blank between if it had one.
    const std::string_view after = header_ ? Trim(header_->text).substr(2) : std::string_view();
    const bool spaced = after.empty() || IsBlank(after[0]);
    header_ = NewLine((spaced ? "// " : "//") + line);
}

// Inserts before section at; at equal to the count appends. The title may be empty. The new
// section brings its own separator line.
bool BankDocument::AddSection(int at, std::string_view title) {
    if (SectionCount() >= kMaxSections || at < 0 || at > SectionCount())
        return false;
    Section s;
    s.title = NewLine(OneLine(title));
    s.closing = NewLine(std::string(kSeparator));
    sections_.insert(sections_.begin() + at, std::move(s));
    return true;
}

// As in the other editing methods, false means that nothing changed, whether the place was wrong
// or the title was the same.
bool BankDocument::RenameSection(int section, std::string_view title) {
    if (section < 0 || section >= SectionCount())
        return false;
    const std::string line = OneLine(title);
    if (Title(section) == line)
        return false;
    sections_[section].title = NewLine(line);
    return true;
}

bool BankDocument::RemoveSection(int section) {
    if (section < 0 || section >= SectionCount())
        return false;
    sections_.erase(sections_.begin() + section);
    return true;
}

bool BankDocument::MoveSection(int from, int to) {
    if (from < 0 || from >= SectionCount() || to < 0 || to >= SectionCount() || from == to)
        return false;
    Section s = std::move(sections_[from]);
    sections_.erase(sections_.begin() + from);
    // The section is already out of the list, so to is its final index: moving 0 to 2 in A, B, C
    // gives B, C, A.
    sections_.insert(sections_.begin() + to, std::move(s));
    return true;
}

bool BankDocument::AddComment(int section, int at, std::string_view text) {
    if (section < 0 || section >= SectionCount())
        return false;
    Section& s = sections_[section];
    const std::vector<int> slots = s.CommentSlots();
    const std::string line = OneLine(text);
    if (line.empty() || at < 0 || at > static_cast<int>(slots.size()))
        return false;
    // Right after the comment before it, so blank lines stay where they were.
    const int place = at == 0 ? 0 : slots[at - 1] + 1;
    // With comments at 0 and 2, adding at 1 inserts at 1, before the blank line; adding at 0 goes
    // above any blank lines that lead the section.
    s.body.insert(s.body.begin() + place, NewLine(line));
    return true;
}

bool BankDocument::SetComment(int section, int line, std::string_view text) {
    if (section < 0 || section >= SectionCount() || line < 0 || line >= CommentCount(section))
        return false;
    const std::string one = OneLine(text);
    if (one.empty() || one == Comment(section, line))
        return false;
    Section& s = sections_[section];
    BankLinePtr& slot = s.body[s.CommentSlots()[line]];
    BankLine changed = *NewLine(one);
    // Keeps the line end that stood here, which in a file of mixed ends may not be the commonest.
    changed.end = slot->end;
    slot = std::make_shared<const BankLine>(std::move(changed));
    return true;
}

bool BankDocument::RemoveComment(int section, int line) {
    if (section < 0 || section >= SectionCount() || line < 0 || line >= CommentCount(section))
        return false;
    Section& s = sections_[section];
    s.body.erase(s.body.begin() + s.CommentSlots()[line]);
    return true;
}

bool BankDocument::MoveComment(int section, int from, int to) {
    if (section < 0 || section >= SectionCount())
        return false;
    const int count = CommentCount(section);
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    Section& s = sections_[section];
    std::vector<BankLinePtr> comments = s.CommentLines();
    BankLinePtr moved = comments[from];
    comments.erase(comments.begin() + from);
    // To counts comments after the removal, as in MoveSection. Blank lines do not count as steps.
    comments.insert(comments.begin() + to, moved);
    s.SetCommentLines(comments);
    return true;
}

bool BankDocument::SortComments(int section) {
    if (section < 0 || section >= SectionCount())
        return false;
    Section& s = sections_[section];
    std::vector<BankLinePtr> comments = s.CommentLines();
    const auto before = [](const BankLinePtr& a, const BankLinePtr& b) {
        return SortsBefore(Trim(a->text), Trim(b->text));
    };
    // Sorting a sorted section would change nothing, so it is reported as no edit.
    if (std::is_sorted(comments.begin(), comments.end(), before))
        return false;
    std::stable_sort(comments.begin(), comments.end(), before);
    s.SetCommentLines(comments);
    return true;
}

bool BankDocument::DuplicateComment(int section, int line) {
    if (section < 0 || section >= SectionCount() || line < 0 || line >= CommentCount(section))
        return false;
    Section& s = sections_[section];
    const int slot = s.CommentSlots()[line];
    // A new line rather than a second pointer to the old one, so the copy gets the usual line end
    // even if the original had none.
    BankLine copy = *NewLine(s.body[slot]->text);
    s.body.insert(s.body.begin() + slot + 1, std::make_shared<const BankLine>(std::move(copy)));
    return true;
}

std::vector<BankHazardAt> BankDocument::Hazards() const {
    std::vector<BankHazardAt> out;
    const int count = SectionCount();
    // With no header above it, a first title beginning with "//" would be read as the header, and
    // the line after it would become the title.
    if (!header_ && count > 0 && IsHeaderLine(sections_[0].title->text))
        out.push_back({BankHazard::ReadAsHeader, 0, -1});
    for (int k = 0; k < count; ++k) {
        const std::vector<std::string> comments = Comments(k);
        for (std::size_t i = 0; i < comments.size(); ++i)
            if (comments[i] == kSeparator)
                out.push_back({BankHazard::EndsSection, k, static_cast<int>(i)});
    }
    // The full comparison runs when no cause was found above, since either of those would make it
    // fail as well and add a vaguer report.
    if (out.empty() && !ReadsAsShown()) {
        const std::size_t read = ShownBank(FileBytes()).sections.size();
        const std::size_t shown = static_cast<std::size_t>(count);
        // This can happen when a section is removed from a bank at the limit: the lines left
        // unread beyond it then come within reach.
        if (read > shown)
            out.push_back({BankHazard::UnreadLinesRead, -1, -1});
        else if (read < shown && Title(count - 1).empty() && CommentCount(count - 1) == 0)
            out.push_back({BankHazard::HiddenSection, count - 1, -1});
        else
            out.push_back({BankHazard::ReadOtherwise, -1, -1});
    }
    return out;
}

// Tests the very bytes that would be saved, so encoding, line ends and unread lines are part of
// the check.
bool BankDocument::ReadsAsShown() const {
    return SameContent(ShownBank(FileBytes()), Content());
}

} // namespace quillon
