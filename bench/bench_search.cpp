// The comment search as the teacher types: ten queries, a character at a time, against a
// 10,000-comment bank. Each keystroke's filtering is set against the floor: scanning the same
// comments' bytes once with memmem for the text typed so far. Run after run the keystrokes are
// timed in the same order, so each query narrows from its own previous keystroke as it would
// in the window; the first run, in which the search builds what it builds lazily, is left out
// and measured apart, after changes of student. SEARCH_DETAIL=1 prints every keystroke's
// median, its floor's and their ratio on standard error.
#include "bank/bank_text.h"
#include "bank/comment_bank.h"
#include "compose/comment_search.h"

#include "qt_bench.h"

#include <QString>

#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace quillon;

namespace {

// The thread's own processor time: on a machine shared with other work the clock on the wall
// also counts the moments this thread was waiting its turn.
struct Clock {
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    }
};

double MicrosecondsSince(double start) {
    return Clock::now() - start;
}

const char* const kQueries[] = {
    "hard work",   "listens carefully", "homework on time", "sam progress",  "his written",
    "concentrate", "well done",         "polite helpful",   "credit to him", "reads enthusiasm",
};

// Every occurrence of the text in the bytes, found with memmem: the least any search reads.
std::size_t Occurrences(const std::string& bytes, const std::string& text) {
    std::size_t count = 0;
    const char* at = bytes.data();
    const char* const end = bytes.data() + bytes.size();
    while (at < end) {
        const void* hit = memmem(at, static_cast<std::size_t>(end - at), text.data(), text.size());
        if (!hit)
            break;
        ++count;
        at = static_cast<const char*>(hit) + text.size();
    }
    return count;
}

struct Keystroke {
    QString query;
    std::string bytes;
    std::vector<double> search; // microseconds, one per run
    std::vector<double> floor;
};

struct Totals {
    double worst = 0;      // the slowest keystroke (its median)
    double mean = 0;       // mean of the keystrokes' medians
    double floorMean = 0;  // the same for the floor
    double ratio = 0;      // sum of the medians over the sum of the floor's
    double worstRatio = 0; // the keystroke furthest above its floor
};

// The slowest keystroke of the queries typed just after the student changed, when the search
// builds the comments as they read for the new student: each keystroke's median over several
// changes, so a moment the machine was busy elsewhere does not count as the search's.
double SlowestAfterStudentChange(CommentSearch& search, StudentExpansion student, int changes) {
    std::vector<std::vector<double>> times;
    for (int change = 0; change < changes; ++change) {
        student.name = change % 2 ? QStringLiteral("Sam") : QStringLiteral("Tom");
        search.SetStudent(student);
        std::size_t key = 0;
        for (const char* q : kQueries) {
            const QString query = QString::fromLatin1(q);
            search.Find(QString());
            for (int n = 1; n <= query.size(); ++n, ++key) {
                const auto start = Clock::now();
                search.Find(query.left(n));
                if (times.size() <= key)
                    times.emplace_back();
                times[key].push_back(MicrosecondsSince(start));
            }
        }
    }
    double slowest = 0;
    for (const std::vector<double>& t : times)
        slowest = std::max(slowest, bench::Median(t));
    return slowest;
}

Totals Type(CommentSearch& search, const std::string& bytes, int runs) {
    std::vector<Keystroke> keys;
    for (const char* q : kQueries) {
        const QString query = QString::fromLatin1(q);
        for (int n = 1; n <= query.size(); ++n)
            keys.push_back({query.left(n), query.left(n).toStdString(), {}, {}});
    }
    std::size_t found = 0;
    std::size_t seen = 0;
    for (int run = 0; run < runs; ++run) {
        for (Keystroke& k : keys) {
            // A new query starts in an emptied box.
            if (k.query.size() == 1)
                search.Find(QString());
            auto start = Clock::now();
            const std::vector<int>& matches = search.Find(k.query);
            k.search.push_back(MicrosecondsSince(start));
            found += matches.size();
            start = Clock::now();
            seen += Occurrences(bytes, k.bytes);
            k.floor.push_back(MicrosecondsSince(start));
        }
    }
    if (found == 0 || seen == 0) {
        std::fprintf(stderr, "bench_search: the queries found nothing\n");
        std::exit(2);
    }
    Totals t;
    double sum = 0;
    double floorSum = 0;
    for (const Keystroke& k : keys) {
        const double s = bench::Median(std::vector<double>(k.search.begin() + 1, k.search.end()));
        const double f = bench::Median(std::vector<double>(k.floor.begin() + 1, k.floor.end()));
        if (std::getenv("SEARCH_DETAIL"))
            std::fprintf(stderr, "%-20s %8.1f %8.1f %5.2f\n", qPrintable(k.query), s, f, s / f);
        t.worst = std::max(t.worst, s);
        t.worstRatio = std::max(t.worstRatio, s / f);
        sum += s;
        floorSum += f;
    }
    t.mean = sum / static_cast<double>(keys.size());
    t.floorMean = floorSum / static_cast<double>(keys.size());
    t.ratio = sum / floorSum;
    return t;
}

} // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    constexpr std::size_t kComments = 10000;

    const std::string bank = bench::MakeBankOfComments(kComments);
    const CommentBankView parsed = ParseCommentBankView(bank);
    std::vector<SearchSection> sections;
    std::string bytes; // the comments as written, one after another
    for (const auto& section : parsed.sections) {
        SearchSection s{DecodeBankText(section.title), {}};
        for (const std::string_view comment : section.comments) {
            s.lines << DecodeBankText(comment);
            bytes.append(comment);
            bytes += '\n';
        }
        sections.push_back(std::move(s));
    }

    CommentSearch search;
    const auto start = Clock::now();
    search.SetSections(sections);
    const double index = MicrosecondsSince(start) / 1e3;
    if (search.CommentCount() != static_cast<int>(kComments)) {
        std::fprintf(stderr, "bench_search: %d comments, not %zu\n", search.CommentCount(),
                     kComments);
        return 2;
    }
    bench::PrintMetric("search_index", index, "ms");

    StudentExpansion sam;
    sam.name = QStringLiteral("Sam");
    sam.gender = Gender::Male;
    search.SetStudent(sam);
    const Totals male = Type(search, bytes, runs);
    bench::PrintMetric("search_keystroke_worst", male.worst, "us");
    bench::PrintMetric("search_keystroke_mean", male.mean, "us");
    bench::PrintMetric("search_floor_mean", male.floorMean, "us");
    bench::PrintMetric("search_keystroke_ratio", male.ratio, "x");
    bench::PrintMetric("search_keystroke_worst_ratio", male.worstRatio, "x");
    bench::PrintMetric("search_keystroke_cold", SlowestAfterStudentChange(search, sam, 9), "us");

    // For they/them the verbs agreed are looked at too.
    StudentExpansion alex = sam;
    alex.name = QStringLiteral("Alex");
    alex.gender = Gender::They;
    search.SetStudent(alex);
    const Totals they = Type(search, bytes, runs);
    bench::PrintMetric("search_they_keystroke_worst", they.worst, "us");
    bench::PrintMetric("search_they_keystroke_ratio", they.ratio, "x");
    return 0;
}
