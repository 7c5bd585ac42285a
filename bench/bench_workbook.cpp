// Class files: opening a class of 300 students with reports of 1,500 characters next to a floor
// that reads the class file's bytes as a plain file, so the ratio holds on any machine. Its
// exports are measured by bench_export. And how long the Class Reports window's "Closest"
// column takes for such a class.
#include "common/file_io.h"
#include "workbook/class_file.h"
#include "workbook/class_likeness.h"

#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace quillon;

constexpr int kStudents = 300;
constexpr std::size_t kReportChars = 1500;

struct ClassFixture {
    std::string folder;
    std::string classPath;
    std::string plainPath; // every name and report, one after the other
};

// Made once per run: 300 saves, each flushed to disk, take a few seconds.
const ClassFixture& Fixture() {
    static const ClassFixture fixture = [] {
        ClassFixture f;
        f.folder = (std::filesystem::temp_directory_path() /
                    ("quillon-bench-class-" + std::to_string(::getpid())))
                       .string();
        std::filesystem::create_directories(f.folder);
        f.classPath = f.folder + "/Year 7.qclass";
        f.plainPath = f.folder + "/plain.txt";

        const std::string base = bench::MakeReport(kReportChars);
        std::vector<ClassStudent> roster;
        for (int i = 0; i < kStudents; ++i)
            roster.push_back({"Student " + std::to_string(i + 1) + " Surname",
                              i % 2 ? GenderLetter::Female : GenderLetter::Male});
        std::string plain;
        auto cls = ClassFile::Create(f.classPath);
        cls->SetStudents(roster);
        for (const ClassMember& s : cls->Students()) {
            std::string report = s.name + ": " + base;
            report.resize(kReportChars);
            cls->SaveDraft(s.id, report);
            plain += s.name + "\n" + report + "\n";
        }
        bench::WriteBytes(f.plainPath, plain);
        // Whatever the earlier benchmarks wrote reaches the disk first: its writing out
        // would slow the lock file every opening makes.
        ::sync();
        return f;
    }();
    return fixture;
}

std::size_t FileSize(const std::string& path) {
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

// The floor the budgets use: the class file's own bytes read as a plain file. Opening reads
// every one of them (every page is walked and checked), so this is the same bytes.
void BM_ClassFileBytesFloor(benchmark::State& state) {
    const ClassFixture& f = Fixture();
    for (auto _ : state) {
        std::string bytes = ReadWholeFile(f.classPath);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileSize(f.classPath)));
}
BENCHMARK(BM_ClassFileBytesFloor)->Unit(benchmark::kMicrosecond);

// For comparison: the class's text alone (every name and report) read from a plain file.
void BM_ClassTextFloor(benchmark::State& state) {
    const ClassFixture& f = Fixture();
    for (auto _ : state) {
        std::string bytes = ReadWholeFile(f.plainPath);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileSize(f.plainPath)));
}
BENCHMARK(BM_ClassTextFloor)->Unit(benchmark::kMicrosecond);

// Opening as the program does: the lock and the checks of the whole file, which read the
// students on the way, then what the window shows at once, read together: the class's
// progress, the student it was left at and their report. The class is closed again within each
// iteration.
void BM_OpenClass(benchmark::State& state) {
    const ClassFixture& f = Fixture();
    for (auto _ : state) {
        std::vector<ClassMember> students;
        auto cls = ClassFile::Open(f.classPath, false, &students);
        auto reading = cls->Reading();
        const ClassProgress progress = cls->Progress();
        SavedReport current = cls->Report(students.at(static_cast<std::size_t>(cls->Current())).id);
        benchmark::DoNotOptimize(students);
        benchmark::DoNotOptimize(progress);
        benchmark::DoNotOptimize(current);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileSize(f.classPath)));
}
BENCHMARK(BM_OpenClass)->Unit(benchmark::kMicrosecond);

// The Class Reports window's list (every student with their report's status, counts and last
// change), read from the open class.
void BM_ClassOverview(benchmark::State& state) {
    const ClassFixture& f = Fixture();
    auto cls = ClassFile::Open(f.classPath);
    for (auto _ : state) {
        std::vector<MemberSummary> rows = cls->Overview();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ClassOverview)->Unit(benchmark::kMicrosecond);

// Opening and reading every report's text as well, which the program does only to export.
void BM_OpenClassAllTexts(benchmark::State& state) {
    const ClassFixture& f = Fixture();
    for (auto _ : state) {
        auto cls = ClassFile::Open(f.classPath);
        std::vector<MemberReport> rows = cls->Reports();
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileSize(f.classPath)));
}
BENCHMARK(BM_OpenClassAllTexts)->Unit(benchmark::kMicrosecond);

// One save of a report: a transaction flushed to disk, off the click's path in the window.
void BM_SaveDraft(benchmark::State& state) {
    const ClassFixture& f = Fixture();
    auto cls = ClassFile::Open(f.classPath);
    const StudentId id = cls->Students().front().id;
    std::string report = cls->Report(id).text;
    const std::string original = report;
    std::size_t i = 0;
    for (auto _ : state) {
        report.back() = static_cast<char>('a' + i++ % 26);
        cls->SaveDraft(id, report);
    }
    cls->SaveDraft(id, original);
}
BENCHMARK(BM_SaveDraft)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A class whose reports a teacher built from one bank: each student's from comments of the
// benchmarks' bank (96 different ones), expanded for them, so that every pair shares some.
const std::string& ComposedClass() {
    static const std::string path = [] {
        const std::string p = Fixture().folder + "/Year 8.qclass";
        std::vector<ClassStudent> roster;
        for (int i = 0; i < kStudents; ++i)
            roster.push_back({"Pupil" + std::to_string(i + 1) + " Surname" + std::to_string(i),
                              i % 2 ? GenderLetter::Female : GenderLetter::Male});
        auto cls = ClassFile::Create(p);
        cls->SetStudents(roster);
        for (const ClassMember& s : cls->Students()) {
            std::mt19937 rng(static_cast<unsigned>(s.position) + 1);
            const bool female = s.gender == GenderLetter::Female;
            const std::string first = s.name.substr(0, s.name.find(' '));
            std::string report;
            while (report.size() < kReportChars) {
                std::string comment = bench::MakeComment(rng);
                std::string expanded;
                for (const char c : comment) {
                    switch (c) {
                    case '#':
                        expanded += first;
                        break;
                    case '^':
                        expanded += female ? "she" : "he";
                        break;
                    case '~':
                        expanded += female ? "her" : "his";
                        break;
                    case '*':
                        expanded += female ? "her" : "him";
                        break;
                    case '<':
                    case '>':
                        expanded += "it";
                        break;
                    default:
                        expanded += c;
                    }
                }
                if (expanded[0] >= 'a' && expanded[0] <= 'z')
                    expanded[0] = static_cast<char>(expanded[0] - 32);
                report += (report.empty() ? "" : " ") + expanded;
            }
            cls->SaveDraft(s.id, report);
        }
        ::sync();
        return p;
    }();
    return path;
}

// The Class Reports window's "Closest" column for a class of 300: every report read from the
// open class, and the most alike other report found for each.
void BM_ClassClosest(benchmark::State& state) {
    auto cls = ClassFile::Open(ComposedClass());
    for (auto _ : state) {
        std::vector<MemberReport> rows = cls->Reports();
        auto closest = ClosestInClass(rows);
        benchmark::DoNotOptimize(closest);
    }
}
BENCHMARK(BM_ClassClosest)->Unit(benchmark::kMillisecond);

} // namespace

namespace quillon::bench {

void RemoveClassFixture() {
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("quillon-bench-class-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder, ec);
}

} // namespace quillon::bench
