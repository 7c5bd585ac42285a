// Micro-benchmarks of the Qt-free core; class files are in bench_workbook.cpp. Bank reading is
// measured next to a floor on the same bytes, a scan that only finds the line ends, so the ratio
// holds on any machine.
#include "bank/comment_bank.h"
#include "compose/expand.h"
#include "compose/report.h"
#include "settings/settings_file.h"

#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <unistd.h>

namespace {

using namespace quillon;

// Makes the bank for a size on the first request and keeps it until the program ends, so the floor
// and both parsers read the very same bytes. Adding another size to a std::map leaves earlier
// entries where they are, so references already handed out stay valid. Nothing locks the map, so
// benchmarks that call this must stay on one thread.
const std::string& BankOfSize(std::size_t bytes) {
    static std::map<std::size_t, std::string> banks;
    auto it = banks.find(bytes);
    if (it == banks.end())
        it = banks.emplace(bytes, bench::MakeBankOfSize(bytes)).first;
    return it->second;
}

// The one list of sizes for the floor and both parsers, 10 KB, 1 MB and 50 MB, so each parser
// result has a floor result of the same size to be divided by.
void BankSizes(benchmark::internal::Benchmark* b) {
    b->Arg(10 << 10)->Arg(1 << 20)->Arg(50 << 20)->Unit(benchmark::kMicrosecond);
}

// The floor: every line end of the bank found with memchr, nothing else done with the bytes.
void BM_LineEndFloor(benchmark::State& state) {
    const std::string& bank = BankOfSize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* p = bank.data();
        const char* end = p + bank.size();
        // The bank ends in a line feed, so after the last hit p equals end, the length is 0 and
        // memchr returns null, which ends the loop.
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++lines;
            // Without the step past the line feed, the next search would find the same one again.
            p = static_cast<const char*>(lf) + 1;
        }
        // The count is used nowhere else, so without this the compiler could drop the scan being
        // timed.
        benchmark::DoNotOptimize(lines);
    }
    // The real size is used because the generator only comes near the size asked for.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bank.size()));
}
BENCHMARK(BM_LineEndFloor)->Apply(BankSizes);

// What the program does when it loads a bank: the comments are pieces of the bytes read.
void BM_ParseCommentBankView(benchmark::State& state) {
    const std::string& bank = BankOfSize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The views point into the bank, which outlives them because BankOfSize keeps it.
        CommentBankView parsed = ParseCommentBankView(bank);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bank.size()));
}
BENCHMARK(BM_ParseCommentBankView)->Apply(BankSizes);

// The same with every comment copied into a string of its own.
void BM_ParseCommentBank(benchmark::State& state) {
    const std::string& bank = BankOfSize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The result is destroyed at the end of each pass, so freeing the copied strings is timed
        // along with making them.
        CommentBank parsed = ParseCommentBank(bank);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bank.size()));
}
BENCHMARK(BM_ParseCommentBank)->Apply(BankSizes);

void BM_ExpandShortcuts(benchmark::State& state) {
    std::mt19937 rng(11);
    std::vector<std::string> comments;
    // The comments, the report and the word table are made before the timed loop, so only the
    // expansion is measured.
    for (int i = 0; i < 256; ++i)
        comments.push_back(bench::MakeComment(rng));
    const std::string report = bench::MakeReport(1 << 10);
    const ShortcutTable words = ShortcutTable::Defaults();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index because 256 is a power of two: pass 255 takes comment 255, pass
        // 256 takes comment 0 again. Change the number of comments and the mask together.
        std::string text = ExpandShortcuts(comments[i++ & 255], "Sam", Gender::Female, words,
                                           kExtraSpaceOn, report);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ExpandShortcuts);

// The same comments for a boy and for a student who uses they/them, whose verbs must agree.
void ExpandFor(benchmark::State& state, Gender gender) {
    // The seed and report size match BM_ExpandShortcuts, so all the expansion benchmarks work on
    // the same text.
    std::mt19937 rng(11);
    std::vector<std::string> comments;
    for (int i = 0; i < 256; ++i)
        comments.push_back(bench::MakeComment(rng));
    const std::string report = bench::MakeReport(1 << 10);
    const ShortcutTable words = ShortcutTable::Defaults();
    const TheyWords they;
    std::size_t i = 0;
    for (auto _ : state) {
        std::string text =
            ExpandShortcuts(comments[i++ & 255], "Sam", gender, words, kExtraSpaceOn, report, they);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_ExpandShortcutsMale(benchmark::State& state) {
    ExpandFor(state, Gender::Male);
}
BENCHMARK(BM_ExpandShortcutsMale);

void BM_ExpandShortcutsThey(benchmark::State& state) {
    ExpandFor(state, Gender::They);
}
BENCHMARK(BM_ExpandShortcutsThey);

void BM_CountWords(benchmark::State& state) {
    const std::string report = bench::MakeReport(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CountWords(report));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * report.size()));
}
// Two sizes a hundredfold apart show whether the time grows in step with the report.
BENCHMARK(BM_CountWords)->Arg(1 << 10)->Arg(100 << 10);

void BM_CountCharacters(benchmark::State& state) {
    const std::string report = bench::MakeReport(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CountCharacters(report));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * report.size()));
}
BENCHMARK(BM_CountCharacters)->Arg(100 << 10);

SettingsRecord SampleSettings() {
    SettingsRecord r = SettingsRecord::Defaults();
    r.bankPath = "/home/teacher/Documents/Comment banks/Year 7 effort and behaviour.txt";
    r.jumpForward = true;
    return r;
}

// The folder is made once, on the first call, and the process id in its name keeps simultaneous
// runs apart. The file must stay in a folder of its own: main deletes the parent of this path with
// everything in it.
std::string SettingsPath() {
    static const std::string path = [] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("quillon-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return (dir / kSettingsFileName).string();
    }();
    return path;
}

void BM_FormatSettings(benchmark::State& state) {
    const SettingsRecord r = SampleSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatSettings(r));
}
BENCHMARK(BM_FormatSettings);

void BM_ParseSettings(benchmark::State& state) {
    const std::string bytes = FormatSettings(SampleSettings());
    for (auto _ : state) {
        // A fresh record for each pass keeps values parsed in one pass from carrying over to the
        // next; making it is part of the time.
        SettingsRecord r = SettingsRecord::Defaults();
        ParseSettings(bytes, r, "qbk.cfg");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ParseSettings);

// Writing flushes to disk before the rename, so this measures the disk as much as the code.
void BM_WriteSettings(benchmark::State& state) {
    const SettingsRecord r = SampleSettings();
    const std::string path = SettingsPath();
    for (auto _ : state)
        WriteSettings(path, r);
}
BENCHMARK(BM_WriteSettings)->Unit(benchmark::kMicrosecond);

void BM_ReadSettings(benchmark::State& state) {
    const std::string path = SettingsPath();
    // Writes the file itself, so this benchmark also works when a filter runs it alone.
    WriteSettings(path, SampleSettings());
    for (auto _ : state) {
        SettingsRecord r = SettingsRecord::Defaults();
        ReadSettings(path, r);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMicrosecond);

} // namespace

namespace quillon::bench {
void RemoveClassFixture(); // bench_workbook.cpp
} // namespace quillon::bench

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so whatever is left is unknown and ends the run
    // before any benchmark starts.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // If no settings benchmark ran, SettingsPath makes the folder here just for it to be removed.
    // With the error code passed in, a failed removal does not throw and the exit code stays 0.
    std::filesystem::remove_all(std::filesystem::path(SettingsPath()).parent_path(), ec);
    quillon::bench::RemoveClassFixture();
    return 0;
}
