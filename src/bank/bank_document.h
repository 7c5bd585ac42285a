// A comment bank held for editing: its content as the loader reads it, and every line of the
// file as it was, so that saving writes back the bank's own layout (its encoding, byte-order
// mark and line ends) and leaves each line the editor did not touch byte for byte the same.
#pragma once

#include "bank/comment_bank.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

enum class BankEncoding {
    Bytes,   // UTF-8 or an 8-bit code page, as the file holds it
    Utf8Bom, // UTF-8 after a byte-order mark
    Utf16Le, // after its byte-order mark
    Utf16Be,
};

// One line of the file.
struct BankLine {
    std::string text; // as the grammar reads it (UTF-8 for a UTF-16 file), without its line end
    std::string end;  // the line end in the same text: "\r\n", "\n", "\r", or "" for none
    std::string raw;  // the file's own bytes, line end included; empty for a new or changed line
};
using BankLinePtr = std::shared_ptr<const BankLine>;

// Why the loader would read the saved bank otherwise than the editor shows it.
enum class BankHazard {
    EndsSection,    // a comment that is a single double quotation mark
    ReadAsHeader,   // the first title begins with "//" and the bank has no header
    HiddenSection,  // the last section, with no title and no lines, ends the file: no tab
    UnreadLinesRead, // lines after the fifteenth section would be read once there are fewer
    ReadOtherwise,   // anything else (a byte-order mark brought to the start of the file)
};

struct BankHazardAt {
    BankHazard hazard = BankHazard::EndsSection;
    int section = -1; // from 0; -1 for none
    int line = -1;    // a comment from 0; -1 for the title or the bank as a whole
};

// What owns a line of the written bank, for telling the check's findings against the editor's
// items.
struct BankLineOwner {
    enum Kind { Header, Title, Comment, Blank, Closing, Unread } kind = Unread;
    int section = -1;
    int line = -1; // the comment's index, for Comment
};

class BankDocument {
  public:
    // A new, empty bank: UTF-8 and CR LF line ends.
    BankDocument();

    // The bytes of a bank file, as it is on disk; any bytes are a bank.
    static BankDocument FromFile(std::string fileBytes);

    // The bytes to write: untouched lines as they were, changed and new ones in the bank's
    // encoding with its usual line end.
    std::string FileBytes() const;
    // The same bank as the grammar reads it (UTF-8 where the file is UTF-16, no byte-order
    // mark), and, when asked, what owns each of its lines.
    std::string GrammarText(std::vector<BankLineOwner>* owners = nullptr) const;

    // ---- The content, as the editor shows it and the loader reads it when nothing is amiss --
    std::optional<std::string> Header() const;
    int SectionCount() const { return static_cast<int>(sections_.size()); }
    std::string Title(int section) const;
    std::vector<std::string> Comments(int section) const;
    int CommentCount(int section) const;
    std::string Comment(int section, int line) const;
    // The header and sections the loader shows tabs for, as a bank.
    CommentBank Content() const;

    // ---- Edits. Texts are made one line: line breaks and the byte 26 become spaces and the
    // ends are trimmed, as the loader trims them. An edit that cannot be made returns false and
    // changes nothing. ----
    // An empty header removes the header line.
    void SetHeader(std::string_view text);
    // A new section at the index (0 to SectionCount()); false when there are kMaxSections.
    bool AddSection(int at, std::string_view title);
    bool RenameSection(int section, std::string_view title);
    bool RemoveSection(int section);
    bool MoveSection(int from, int to);
    // An empty comment is refused: the loader would drop it.
    bool AddComment(int section, int at, std::string_view text);
    bool SetComment(int section, int line, std::string_view text);
    bool RemoveComment(int section, int line);
    bool MoveComment(int section, int from, int to);
    // A to Z, letters before capitals not told apart; equal lines keep their order.
    bool SortComments(int section);
    bool DuplicateComment(int section, int line);

    // ---- Reading it back ----
    // Everything the loader would read otherwise than shown, by section and line.
    std::vector<BankHazardAt> Hazards() const;
    // Whether the loader reads the written bank exactly as Content().
    bool ReadsAsShown() const;

    BankEncoding Encoding() const { return encoding_; }
    // The line end new lines get, in the grammar's text.
    const std::string& LineEnd() const { return newLineEnd_; }
    // The file's text is not UTF-8: an 8-bit code page, taken as Windows-1252.
    bool EightBit() const { return eightBit_; }
    // Text typed in the editor (UTF-8) as the file holds its text: Windows-1252 in an 8-bit
    // bank when every character has a code there, else UTF-8.
    std::string ForFile(std::string_view utf8) const;

    // The text as one line for the file (see the edits above).
    static std::string OneLine(std::string_view text);

  private:
    struct Section {
        BankLinePtr title;
        std::vector<BankLinePtr> body;   // comments and blank lines, in file order
        BankLinePtr closing;             // the separator line; null when the file had none
        std::vector<int> CommentSlots() const; // indices in body of the comments
        std::vector<BankLinePtr> CommentLines() const;
        void SetCommentLines(const std::vector<BankLinePtr>& lines);
    };

    BankLinePtr NewLine(std::string text) const;
    // Which written line is which, in the grammar's text; the work of both writers.
    struct Written {
        const BankLine* line;
        std::string end; // the line end it is written with
        BankLineOwner owner;
    };
    std::vector<Written> Layout() const;
    std::string Encode(std::string_view text) const;

    BankEncoding encoding_ = BankEncoding::Bytes;
    bool eightBit_ = false;
    std::string prefix_; // byte-order marks, as the file held them
    std::string suffix_; // from a byte 26 on, and a last odd byte of UTF-16: never read
    std::string newLineEnd_ = "\r\n";
    bool finalLineEnd_ = true; // the file's last line ended with a line end
    BankLinePtr header_;
    std::vector<Section> sections_;
    // The lines after the last section shown: its line that is never read, when it has no
    // separator line, or whatever follows its separator line.
    std::vector<BankLinePtr> tail_;
    // The last section had no separator line, its last line being the file's.
    bool openEnd_ = false;
};

// The bank the window shows from a file's bytes: the loader's reading less the empty section
// that a separator line at the end of the file opens, which gets no tab; no overflow.
CommentBank ShownBank(std::string_view fileBytes);
// The same header, titles and lines.
bool SameContent(const CommentBank& a, const CommentBank& b);

// UTF-8 text as Windows-1252; none when a character has no code there.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

} // namespace quillon
