// Exporting a class of 300 students with reports of 1,500 characters as OpenDocument text and
// as PDF, as the program writes them (atomically, flushed to disk): a teacher waits for these
// once a term, so they are measured without a budget. Prints "metric export_odt <µs> us" and
// "metric export_pdf <µs> us", medians of the runs asked for (default 5).
#include "workbook/class_export.h"

#include "qt_bench.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

using namespace quillon;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::string base = bench::MakeReport(1500);
    std::vector<MemberReport> rows;
    for (int i = 0; i < 300; ++i) {
        MemberReport row;
        row.student = {i + 1, i, "Student " + std::to_string(i + 1) + " Surname",
                       i % 2 ? GenderLetter::Female : GenderLetter::Male};
        row.report.text = row.student.name + ": " + base;
        row.report.text.resize(1500);
        row.report.status = ReportStatus::Draft;
        rows.push_back(std::move(row));
    }

    QTemporaryDir dir;
    for (const char* format : {"odt", "pdf"}) {
        const QString path = dir.filePath(QStringLiteral("Year 7.") + QLatin1String(format));
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            ExportClassReports(path, rows, QStringLiteral("Year 7 English, summer term"));
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
        }
        bench::PrintMetric(format[0] == 'o' ? "export_odt" : "export_pdf", bench::Median(times),
                           "us");
    }
    return 0;
}
