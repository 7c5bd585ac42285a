// Spelling with the British English dictionary: a whole report checked from scratch, as when a
// report is opened, and a large bank checked before use. Part of bench_core.
#include "compose/report.h"
#include "spelling/bank_check.h"
#include "spelling/speller.h"
#include "spelling/text_check.h"

#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace quillon;

// Both sizes reach their benchmarks through Arg and come back as state.range(0), so they are part
// of the reported names, as in BM_CheckReport/2000; changing one renames its result.
constexpr std::size_t kReportWords = 2000;
constexpr std::size_t kBankComments = 10000;

// Finds the dictionary and builds the speller on the first call only. Both check benchmarks share
// that one instance and call this before their loops, so neither times the opening. The static
// keeps ownership; the result is null when en_GB is not found.
const Speller* British() {
    static const std::unique_ptr<Speller> speller = []() -> std::unique_ptr<Speller> {
        if (const auto dictionary = FindDictionary(FindDictionaries(), "en_GB"))
            return std::make_unique<Speller>(*dictionary);
        return nullptr;
    }();
    return speller.get();
}

// Whole paragraphs of the generated report until it holds at least the given number of words.
std::string ReportOfWords(std::size_t words) {
    // The first guess is five bytes a word, 10,000 for 2,000 words. Each try that falls short
    // builds a new report from 256 more bytes, so the result can hold more words than asked for.
    std::size_t bytes = words * 5;
    std::string report = bench::MakeReport(bytes);
    while (CountWords(report) < words)
        report = bench::MakeReport(bytes += 256);
    return report;
}

void BM_OpenDictionary(benchmark::State& state) {
    const auto dictionary = FindDictionary(FindDictionaries(), "en_GB");
    if (!dictionary) {
        state.SkipWithError("the en_GB dictionary is not installed");
        return;
    }
    for (auto _ : state) {
        // Destroyed at the end of each iteration, so the time covers tearing down as well as
        // opening, but not the search for the dictionary.
        Speller speller(*dictionary);
        benchmark::DoNotOptimize(speller);
    }
}
BENCHMARK(BM_OpenDictionary)->Unit(benchmark::kMillisecond);

void BM_CheckReport(benchmark::State& state) {
    const Speller* speller = British();
    if (!speller) {
        state.SkipWithError("the en_GB dictionary is not installed");
        return;
    }
    const std::string report = ReportOfWords(static_cast<std::size_t>(state.range(0)));
    const NeverMarked names({"Sam"});
    for (auto _ : state) {
        std::vector<WordSpan> marked = FindMisspellings(*speller, report, names);
        benchmark::DoNotOptimize(marked);
    }
    // The real count, which may be above the argument, taken after the timed loop.
    state.counters["words"] = static_cast<double>(CountWords(report));
}
BENCHMARK(BM_CheckReport)->Arg(kReportWords)->Unit(benchmark::kMillisecond);

void BM_CheckBank(benchmark::State& state) {
    const Speller* speller = British();
    if (!speller) {
        state.SkipWithError("the en_GB dictionary is not installed");
        return;
    }
    const std::string bank = bench::MakeBankOfComments(static_cast<std::size_t>(state.range(0)));
    const ShortcutTable words = ShortcutTable::Defaults();
    for (auto _ : state) {
        std::vector<BankCheckEntry> entries = CheckCommentBank(bank, speller, words);
        benchmark::DoNotOptimize(entries);
    }
    // Read after the loop, when iterations() holds the full count.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bank.size()));
}
BENCHMARK(BM_CheckBank)->Arg(kBankComments)->Unit(benchmark::kMillisecond);

} // namespace
