// Finding comments in the whole bank as the teacher types: words in any order, case and accents
// ignored, matched against each comment as written and as it reads for the current student.
#pragma once

#include "compose/preview.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// One section as its view holds it.
struct SearchSection {
    QString title;
    QStringList lines;
};

struct SearchResult {
    int section = 0; // position of the section's tab
    int line = 0;    // line in its view
    QString title;
    QString text; // as it reads for the student; as written while the student is incomplete
};

// Every comment is folded once, when the sections are given, into one block of bytes that each
// query word is looked for in. The comment as it reads for the student is the folded comment
// with each shortcut character replaced by the folded word it stands for (and its verbs agreed
// for they/them), built once per student into a second block; a word is looked for there only
// when it could touch a shortcut's word. A query that extends the last one filters only the
// last one's matches.
class CommentSearch {
  public:
    void SetSections(const std::vector<SearchSection>& sections);
    // The name, gender and words in force; call it whenever any of them changes. What was built
    // for the last student is kept when the matches cannot differ ("sam" and "Sam").
    void SetStudent(const StudentExpansion& student);

    // The comments holding every word of the query, in section order, as comment numbers for
    // Result(). No words, no matches. The list stays valid until the next call.
    const std::vector<int>& Find(const QString& query);

    int CommentCount() const { return static_cast<int>(places_.size()); }
    SearchResult Result(int comment) const;
    // The results of a query in full; for tests and small banks.
    std::vector<SearchResult> Results(const QString& query);

    // Case folded, accents and other combining marks removed, control characters and any kind of
    // space a plain space. A character whose marks would leave a shortcut character ("≮") keeps
    // its marks.
    static QString Fold(const QString& text);

  private:
    struct Place {
        int section;
        int line;
    };
    struct Word {
        std::string bytes;
        std::uint8_t inside = 0;  // shortcuts whose folded word holds it: their comments match
        std::uint8_t touches = 0; // shortcuts it may run into: their comments are looked at
    };
    struct Step {
        std::string query;
        std::vector<std::string> words;
        std::vector<int> matches;
    };

    Word Prepare(std::string word) const;
    void Filter(const std::vector<int>* candidates, const Word& word, std::vector<int>& out);
    template <typename Candidates, typename Missed>
    void Scan(const std::string& text, const std::vector<std::uint32_t>& starts,
              const Candidates& candidates, std::size_t count, const std::string& word,
              std::vector<int>& out, Missed missed);
    bool Readable(int comment, const Word& word);
    void BuildAgreed();
    void BuildReadable();

    std::vector<QString> titles_;
    std::vector<QString> lines_;
    std::vector<Place> places_;
    // Comment i is written_[start_[i], start_[i + 1] - 1), a line feed after each.
    std::string written_;
    std::vector<std::uint32_t> start_;
    // Bit k: the comment holds kSearchShortcuts[k]; kAgreesBit: its verbs change for they/them.
    std::vector<std::uint8_t> shortcuts_;
    bool agreedBuilt_ = false;
    std::vector<std::string> agreed_; // the folded comment with its verbs agreed, or empty

    StudentExpansion student_;
    bool complete_ = false;
    std::array<std::string, 6> folded_{}; // what each shortcut becomes, folded
    // Comment i as it reads, then, where its verbs were agreed, a byte 1 and the comment as
    // written: readable_[readableStart_[i], readableStart_[i + 1] - 1).
    bool readableBuilt_ = false;
    std::string readable_;
    std::vector<std::uint32_t> readableStart_;

    std::vector<Step> steps_;
    std::vector<int> none_;
};

} // namespace quillon
