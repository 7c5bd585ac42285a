// One comment click with reports of 1 KB, 10 KB and 100 KB already in the report box: the
// click itself (expand, append, recount: ChooseComment and the change event it raises) and,
// apart, the click with the repaint that follows it. Before every click the report is put back
// to its size and scrolled to its end, as it stands after a teacher's earlier clicks. Last, a
// comment of a megabyte added to an empty report, with spaces and without, each with its
// repaint: laying out the word without spaces must cost about what the spaced one does. And
// the 1 KB click with a class open, against the same click without one; and the click with the
// ticks of the lines in the report and the class's use counts on, at a class of 28, against the
// same click with both off, with what each then does after the click timed apart.
#include "app/main_window.h"
#include "app/quillon_app.h"
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "classlist/class_list_panel.h"
#include "compose/expand.h"
#include "compose/report_marks.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "support/scripted_prompts.h"
#include "workbook/class_file.h"
#include "workbook/class_session.h"
#include "workbook/class_uses.h"
#include "workbook/class_work.h"

#include "qt_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdlib>

using namespace quillon;

namespace {

void PutCaretOnLine(SectionView* view, int line) {
    QTextCursor cursor(view->document()->findBlockByNumber(line));
    view->setTextCursor(cursor);
}

struct ClickTimes {
    double click = 0;     // microseconds, median
    double repainted = 0; // the same click up to the end of its repaint
};

ClickTimes TimeClicks(TForm1& form, const QString& report, int clicks) {
    std::vector<double> times, painted;
    SectionView* view = form.Sections->SynEdit(0);
    const int lines = view->LineCount();
    for (int i = 0; i < clicks; ++i) {
        form.Report->Memo1->setPlainText(report);
        form.Report->Memo1->moveCursor(QTextCursor::End);
        form.Report->Memo1->ensureCursorVisible();
        // One click untimed first: the box is then laid out as after a teacher's earlier clicks.
        PutCaretOnLine(view, (i * 7 + 3) % lines);
        form.Sections->ChooseComment(0);
        PutCaretOnLine(view, (i * 7) % lines);
        bench::Settle();

        QElapsedTimer timer;
        timer.start();
        form.Sections->ChooseComment(0);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
        bench::Settle();
        painted.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
    }
    return {bench::Median(times), bench::Median(painted)};
}

// Median time of adding the line to an empty report, up to the end of its repaint.
double TimeLongComment(TForm1& form, int line, int rounds) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        form.Report->Memo1->clear();
        PutCaretOnLine(form.Sections->SynEdit(0), line);
        bench::Settle();
        QElapsedTimer timer;
        timer.start();
        form.Sections->ChooseComment(0);
        bench::Settle();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
    }
    return bench::Median(times);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 200;

    QTemporaryDir dir;
    // Its draft must not be offered to the teacher, nor a teacher's draft to it.
    qputenv("QUILLON_DATA_DIR", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    AppEnvironment environment;
    environment.exeFolder = dir.path();
    environment.settingsPath =
        QString::fromStdString(bench::WriteStartupFixture(dir.path().toStdString()));
    ScriptedPrompts prompts;
    QuillonApp app(prompts, environment);
    TForm1& form = *app.Form1;
    form.showMaximized();
    form.Student->Edit1->setText(QStringLiteral("Sam"));
    form.Student->RadioButton1->setChecked(true);
    bench::Settle();

    const std::size_t sizes[] = {1 << 10, 10 << 10, 100 << 10};
    const char* names[] = {"click_1k", "click_10k", "click_100k"};
    std::vector<QString> reports;
    for (std::size_t size : sizes)
        reports.push_back(QString::fromStdString(bench::MakeReport(size)));

    // A check that the click appends: a benchmark of a refused click would mean nothing.
    form.Report->Memo1->setPlainText(reports[0]);
    form.Sections->ChooseComment(0);
    if (form.Report->Memo1->toPlainText().size() <= reports[0].size() || !prompts.ShownList().isEmpty()) {
        std::fprintf(stderr, "bench_compose: the click appended nothing\n");
        return 2;
    }

    TimeClicks(form, reports[0], 20); // warm-up
    std::vector<std::vector<double>> rounds(std::size(sizes)), repainted(std::size(sizes));
    // Interleaved in small batches so drift affects every size alike.
    for (int batch = 0; batch < 5; ++batch)
        for (std::size_t k = 0; k < std::size(sizes); ++k) {
            const ClickTimes t = TimeClicks(form, reports[k], clicks / 5);
            rounds[k].push_back(t.click);
            repainted[k].push_back(t.repainted);
        }
    for (std::size_t k = 0; k < std::size(sizes); ++k) {
        bench::PrintMetric(names[k], bench::Median(rounds[k]), "us");
        bench::PrintMetric((std::string(names[k]) + "_repainted").c_str(),
                           bench::Median(repainted[k]), "us");
    }

    // A click with a class open, its report saved a second later: the save must stay off the
    // click. Interleaved with clicks without the class, so both meet the same machine.
    {
        ClassSession& session = form.Classes->Session();
        const QString classPath = dir.filePath(QStringLiteral("bench.qclass"));
        if (!session.New(classPath, {QStringLiteral("Sam, m")}).isEmpty())
            return 2;
        session.Close();
        std::vector<double> without, with;
        for (int batch = 0; batch < 5; ++batch) {
            without.push_back(TimeClicks(form, reports[0], clicks / 5).click);
            // As File > Open Class does it: the class list shows the class, at its first student.
            // The clicks' report, in no class, is done with first (the class would ask).
            form.Report->Memo1->clear();
            form.Classes->OpenClass(classPath);
            if (session.CurrentLine() != 0 || form.Student->Name() != QStringLiteral("Sam")) {
                std::fprintf(stderr, "bench_compose: no student of the class is current\n");
                return 2;
            }
            with.push_back(TimeClicks(form, reports[0], clicks / 5).click);
            session.Close();
        }
        if (!prompts.ShownList().isEmpty()) {
            std::fprintf(stderr, "bench_compose: a click with a class open was refused\n");
            return 2;
        }
        bench::PrintMetric("click_1k_no_class", bench::Median(without), "us");
        bench::PrintMetric("click_1k_class_open", bench::Median(with), "us");
    }

    // The ticks follow the report a moment after the click, and the class's counts are made away
    // from the window after a save: the click itself must cost what it did without them. A
    // class of 28, each report ten of the bank's comments read for its student, and the
    // 2,000-line bank.
    {
        ClassSession& session = form.Classes->Session();
        const QString classPath = dir.filePath(QStringLiteral("class28.qclass"));
        QStringList students;
        for (int i = 0; i < 28; ++i)
            students << QStringLiteral("Student%1 Surname, %2")
                            .arg(i + 1)
                            .arg(i % 2 ? QLatin1Char('f') : QLatin1Char('m'));
        if (!session.New(classPath, students).isEmpty())
            return 2;
        session.Close();
        std::vector<std::string> bankLines;
        for (int k = 0; k < kMaxSections; ++k)
            for (const QString& line : form.Sections->SectionLines(k))
                if (!line.trimmed().isEmpty())
                    bankLines.push_back(line.toStdString());
        {
            std::vector<ClassMember> members;
            auto file = ClassFile::Open(classPath.toStdString(), false, &members);
            for (const ClassMember& m : members) {
                std::string report;
                for (std::size_t c = 0; c < 10; ++c) {
                    const std::string& line =
                        bankLines[(static_cast<std::size_t>(m.position) * 7 + c * 13) %
                                  bankLines.size()];
                    report += ExpandShortcuts(line, m.name, ToGender(m.gender),
                                              ShortcutTable::Defaults(), kExtraSpaceOff, report);
                }
                file->SaveDraft(m.id, report);
            }
        }
        form.Report->Memo1->clear();
        form.Classes->OpenClass(classPath);
        if (session.StudentCount() != 28 || session.CurrentLine() != 0) {
            std::fprintf(stderr, "bench_compose: the class of 28 did not open at its first\n");
            return 2;
        }
        std::vector<double> off, on, marks, counts;
        for (int batch = 0; batch < 5; ++batch) {
            form.Marks->SetEnabled(false);
            form.ClassUsage->SetEnabled(false);
            bench::Settle();
            off.push_back(TimeClicks(form, reports[0], clicks / 5).click);
            form.Marks->SetEnabled(true);
            form.ClassUsage->SetEnabled(true);
            form.ClassUsage->WaitForCount();
            form.Marks->UpdateNow();
            on.push_back(TimeClicks(form, reports[0], clicks / 5).click);
            // What follows the click: the ticks brought up to date, and a count of the class.
            form.Sections->ChooseComment(0);
            QElapsedTimer timer;
            timer.start();
            form.Marks->UpdateNow();
            marks.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
            timer.restart();
            form.ClassUsage->RecountNow();
            form.ClassUsage->WaitForCount();
            counts.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
        }
        // Benchmarks of marks and counts that are not made would mean nothing.
        SectionView* first = form.Sections->SynEdit(0);
        const std::optional<int> used = form.ClassUsage->Uses(QString::fromStdString(bankLines[0]));
        if (!first->Marked(first->CaretLine()) || !used || *used == 0) {
            std::fprintf(stderr, "bench_compose: no tick or no count was made\n");
            return 2;
        }
        bench::PrintMetric("click_1k_class28_marks_off", bench::Median(off), "us");
        bench::PrintMetric("click_1k_class28_marks_on", bench::Median(on), "us");
        bench::PrintMetric("marks_after_click_2000_lines", bench::Median(marks), "us");
        bench::PrintMetric("class_uses_count_28_2000_lines", bench::Median(counts), "us");
        session.Close();
    }

    const int megabyte = 1 << 20;
    QString spaced, unspaced;
    for (int i = 0; i < megabyte; ++i) {
        spaced += i % 8 == 7 ? QChar(u' ') : QChar(u'a' + i % 26);
        unspaced += QChar(u'a' + i % 26);
    }
    form.Sections->SynEdit(0)->SetLines({spaced, unspaced});
    bench::PrintMetric("long_comment_spaced", TimeLongComment(form, 0, 3), "us");
    bench::PrintMetric("long_comment_unspaced", TimeLongComment(form, 1, 3), "us");
    return 0;
}
