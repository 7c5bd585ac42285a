// Exporting a class of 300 students with reports of 1,500 characters to each format, as the
// program does it: the class file opened and every report read, the document made, and the
// file written atomically and flushed to disk. The floor is the least any export must do: open
// the class, read its texts, and write the same bytes, uncompressed, the same way. Prints
// "metric export_floor <µs> us" and "metric export_<format> <µs> us" (csv, pdf, odt, docx),
// medians of the runs asked for (default 5), the formats and the floor taken in turn.
#include "common/file_io.h"
#include "export/export_formats.h"
#include "workbook/class_export.h"
#include "workbook/class_file.h"

#include "qt_bench.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <map>

#include <unistd.h>

using namespace quillon;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir dir;
    const std::string classPath = dir.filePath(QStringLiteral("Year 7.qclass")).toStdString();
    {
        const std::string base = bench::MakeReport(1500);
        std::vector<ClassStudent> roster;
        for (int i = 0; i < 300; ++i)
            roster.push_back({"Student " + std::to_string(i + 1) + " Surname",
                              i % 2 ? GenderLetter::Female : GenderLetter::Male});
        auto cls = ClassFile::Create(classPath);
        cls->SetStudents(roster);
        for (const ClassMember& s : cls->Students()) {
            std::string report = s.name + ": " + base;
            report.resize(1500);
            cls->SaveDraft(s.id, report);
        }
    }
    ::sync();

    const auto time = [](const std::function<void()>& work) {
        QElapsedTimer timer;
        timer.start();
        work();
        return static_cast<double>(timer.nsecsElapsed()) / 1e3;
    };
    std::map<std::string, std::vector<double>> times;
    for (int i = 0; i < runs; ++i) {
        times["floor"].push_back(time([&] {
            const auto cls = ClassFile::Open(classPath);
            std::string bytes;
            for (const MemberReport& row : cls->Reports()) {
                bytes += row.student.name;
                bytes += '\n';
                bytes += row.report.text;
                bytes += '\n';
            }
            WriteFileAtomically(dir.filePath(QStringLiteral("Year 7.txt")).toStdString(), bytes);
        }));
        for (ExportFormat format : ExportFormats()) {
            const QString ending = FormatEnding(format);
            times[ending.toStdString()].push_back(time([&] {
                const auto cls = ClassFile::Open(classPath);
                const ClassDocument document =
                    ExportInput(QStringLiteral("Year 7"), cls->Reports());
                WriteExport(dir.filePath(QStringLiteral("Year 7.") + ending),
                            FormatClass(document, format));
            }));
        }
    }
    for (const auto& [name, values] : times)
        bench::PrintMetric(("export_" + name).c_str(), bench::Median(values), "us");
    return 0;
}
