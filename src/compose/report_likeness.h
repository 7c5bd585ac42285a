// report_likeness: how alike two reports read, so that a class's near-copies are caught before a
// head of year catches them.
//
// A report is compared by its word trigrams ("shingles") after it is lower-cased and the
// student's own names and every pronoun are taken out, and verbs are taken in the form "they"
// wants: two reports built from the same comments for different students then have the same
// shingles. Trigrams stay inside a sentence, so the same comments in another order still read
// alike; the word pair across each sentence join counts a quarter, so a copy in the same order
// reads a little more alike than a rearranged one. The measure is the (weighted) Jaccard index,
// shared over all: symmetric, so a class's matrix is computed once per pair, and a short report
// is not taken as a copy of a long one merely because the long one holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class ReportShingles {
  public:
    ReportShingles() = default;
    // report and studentName in UTF-8; each word of the name (and each part of a hyphenated
    // one) is taken out, "Amelia's" too. theyWords: the words a teacher has for they, their and
    // them when not those, taken out as the pronouns are (their -self and -selves forms too).
    ReportShingles(std::string_view report, std::string_view studentName,
                   const std::vector<std::string>& theyWords = {});

    // Nothing left to compare: alike to no report.
    bool Empty() const { return inner_.empty(); }

  private:
    friend double Likeness(const ReportShingles& a, const ReportShingles& b);

    std::vector<std::uint64_t> inner_; // sorted, each once
    std::vector<std::uint64_t> joins_; // sorted, each once
};

// The words compared, sentence by sentence, as the shingles are made from them.
std::vector<std::vector<std::string>> LikenessWords(std::string_view report,
                                                    std::string_view studentName,
                                                    const std::vector<std::string>& theyWords = {});

// 0 (nothing shared, or either empty) to 1 (the same shingles).
double Likeness(const ReportShingles& a, const ReportShingles& b);
// The likeness in whole per cent, rounded down: 100 only for the same shingles.
int LikenessPercent(double likeness);

inline constexpr std::size_t kNoReport = static_cast<std::size_t>(-1);

struct ClosestReport {
    std::size_t other = kNoReport; // kNoReport: no other report to compare with
    double likeness = 0;
    int percent = 0;
};

// For each report, the other most like it (the first of equals); kNoReport when no other
// shares anything with it.
std::vector<ClosestReport> ClosestReports(const std::vector<ReportShingles>& reports);

} // namespace quillon
