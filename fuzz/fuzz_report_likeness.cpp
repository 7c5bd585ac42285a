// How alike two reports read, on any bytes and names: a likeness between 0 and 1, the same
// either way round, 1 for a report with itself, and each report's closest another report.
#include "compose/report_likeness.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string nameA = in.ConsumeRandomLengthString(32);
    const std::string nameB = in.ConsumeRandomLengthString(32);
    const std::string reportA = in.ConsumeRandomLengthString(2000);
    const std::string reportB = in.ConsumeRemainingBytesAsString();

    const ReportShingles a(reportA, nameA);
    const ReportShingles b(reportB, nameB);
    const double ab = Likeness(a, b);
    FUZZ_CHECK(ab >= 0 && ab <= 1);
    FUZZ_CHECK(Likeness(b, a) == ab);
    const int percent = LikenessPercent(ab);
    FUZZ_CHECK(percent >= 0 && percent <= 100);
    FUZZ_CHECK(Likeness(a, a) == (a.Empty() ? 0.0 : 1.0));
    FUZZ_CHECK(a.Empty() == LikenessWords(reportA, nameA).empty());
    // The same words make the same report, whatever else lay between them.
    FUZZ_CHECK(Likeness(a, ReportShingles(reportA + " ", nameA)) == (a.Empty() ? 0.0 : 1.0));

    const std::vector<ClosestReport> closest = ClosestReports({a, b, a});
    FUZZ_CHECK(closest.size() == 3);
    for (std::size_t i = 0; i < closest.size(); ++i) {
        const ClosestReport& c = closest[i];
        if (c.other == kNoReport)
            continue;
        FUZZ_CHECK(c.other < closest.size() && c.other != i);
        FUZZ_CHECK(c.likeness > 0 && c.percent == LikenessPercent(c.likeness));
    }
    // The two copies of the first are each other's closest, alike in full (the second report
    // is as close when it has the same shingles, and then comes first).
    if (!a.Empty()) {
        FUZZ_CHECK(closest[0].likeness == 1.0 && closest[0].percent == 100);
        FUZZ_CHECK(closest[0].other == 2 || (closest[0].other == 1 && ab == 1.0));
        FUZZ_CHECK(closest[2].other == 0 || (closest[2].other == 1 && ab == 1.0));
    }
    return 0;
}
