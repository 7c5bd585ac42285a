// One comment click with reports of 1 KB, 10 KB and 100 KB already in the report box: the
// click itself (expand, append, recount: ChooseComment and the change event it raises) and,
// apart, the click with the repaint that follows it. Before every click the report is put back
// to its size and scrolled to its end, as it stands after a teacher's earlier clicks. Last, a
// comment of a megabyte added to an empty report, with spaces and without, each with its
// repaint: laying out the word without spaces must cost about what the spaced one does. And
// the 1 KB click with a class open, against the same click without one.
#include "bank/section_area.h"
#include "compose/student_panel.h"
#include "compose/report_panel.h"
#include "app/quillon_app.h"
#include "support/scripted_prompts.h"
#include "app/main_window.h"
#include "workbook/class_work.h"
#include "classlist/class_list_panel.h"
#include "workbook/class_session.h"
#include "bank/section_view.h"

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
    SectionView* view = form.Sections->SynEdit[0];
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
        PutCaretOnLine(form.Sections->SynEdit[0], line);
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

    const int megabyte = 1 << 20;
    QString spaced, unspaced;
    for (int i = 0; i < megabyte; ++i) {
        spaced += i % 8 == 7 ? QChar(u' ') : QChar(u'a' + i % 26);
        unspaced += QChar(u'a' + i % 26);
    }
    form.Sections->SynEdit[0]->SetLines({spaced, unspaced});
    bench::PrintMetric("long_comment_spaced", TimeLongComment(form, 0, 3), "us");
    bench::PrintMetric("long_comment_unspaced", TimeLongComment(form, 1, 3), "us");
    return 0;
}
