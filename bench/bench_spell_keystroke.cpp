// One keystroke in a 2,000-word report held in one paragraph (the worst case: the underline
// checks the whole paragraph again on every key), with spelling checked as you type against
// with it off. A character is typed at the end and in the middle of the paragraph and taken
// out again, untimed; each keystroke is timed up to the end of its key event and, apart, up to
// the end of its repaint. The two settings alternate key by key so drift affects both alike.
// Last, the check of the paragraph alone, as the underline makes it on each keystroke.
//   bench_spell_keystroke [keystrokes per case]
#include "common/preferences.h"
#include "compose/report.h"
#include "spelling/dictionaries.h"
#include "spelling/spell_highlighter.h"
#include "spelling/spelling_service.h"

#include "qt_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>

#include <algorithm>
#include <cstdlib>

using namespace quillon;

namespace {

constexpr std::size_t kReportWords = 2000;

// The benchmark report's sentences in one paragraph, with the odd slip a teacher leaves.
QString OneParagraphReport() {
    std::string report;
    std::size_t bytes = kReportWords * 5;
    while (CountWords(report) < kReportWords) {
        report = bench::MakeReport(bytes += 256);
        std::replace(report.begin(), report.end(), '\n', ' ');
    }
    QString text = QString::fromStdString(report);
    const int quarter = static_cast<int>(text.size() / 4);
    text.insert(text.indexOf(u' ', quarter) + 1, QStringLiteral("recieve "));
    text.insert(text.indexOf(u' ', 3 * quarter) + 1, QStringLiteral("teachr "));
    return text;
}

void Key(QWidget* w, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Times one keystroke at the position: up to the end of its key event and up to the end of its
// repaint, in microseconds. The character is taken out again, untimed.
std::pair<double, double> TimeKey(QPlainTextEdit& box, int position) {
    QTextCursor c = box.textCursor();
    c.setPosition(position);
    box.setTextCursor(c);
    box.ensureCursorVisible();
    bench::Settle();
    QElapsedTimer timer;
    timer.start();
    Key(&box, Qt::Key_S, QStringLiteral("s"));
    const double key = static_cast<double>(timer.nsecsElapsed()) / 1e3;
    bench::Settle();
    const double painted = static_cast<double>(timer.nsecsElapsed()) / 1e3;
    Key(&box, Qt::Key_Backspace, QString());
    return {key, painted};
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int keys = argc > 1 ? std::atoi(argv[1]) : 300;

    if (!FindDictionary(FindDictionaries(), "en_GB")) {
        std::fprintf(stderr, "bench_spell_keystroke: the en_GB dictionary is not installed\n");
        return 0; // nothing to measure; the report leaves the rows out
    }
    QTemporaryDir dir;
    Preferences ini(std::make_unique<QSettings>(dir.filePath(QStringLiteral("quillon.ini")),
                                                QSettings::IniFormat));
    SpellingService service(ini, QString::fromLatin1(kSystemDictionaryFolder),
                            dir.filePath(QStringLiteral("personal_words.txt")));

    QPlainTextEdit box;
    box.resize(900, 700);
    SpellHighlighter highlighter(box.document(), service);
    highlighter.SetNames({QStringLiteral("Sam")});
    service.Open();
    box.setPlainText(OneParagraphReport());
    box.show();
    bench::Settle();

    // A check that the underline is at work: a benchmark of a box with no marks would mean
    // little.
    if (box.document()->blockCount() != 1 ||
        box.document()->firstBlock().layout()->formats().size() != 2) {
        std::fprintf(stderr, "bench_spell_keystroke: the report is not marked as expected\n");
        return 2;
    }

    const int end = static_cast<int>(box.toPlainText().size());
    const struct {
        const char* name;
        int position;
    } cases[] = {{"end", end}, {"middle", end / 2}};

    for (int i = 0; i < 20; ++i) // warm-up
        TimeKey(box, end);
    std::vector<double> key[2][2], painted[2][2]; // [case][checking on]
    // Off and on alternate key by key, so a busy moment of the machine falls on both alike.
    for (int i = 0; i < keys; ++i)
        for (int k = 0; k < 2; ++k)
            for (int on = 0; on < 2; ++on) {
                highlighter.SetEnabled(on == 1);
                const auto [t, p] = TimeKey(box, cases[k].position);
                key[k][on].push_back(t);
                painted[k][on].push_back(p);
            }
    // What checking the paragraph adds to each keystroke, with the words already looked up.
    highlighter.SetEnabled(true);
    const QString paragraph = box.document()->firstBlock().text();
    std::vector<double> checks;
    for (int i = 0; i < keys; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QList<TextRange> marked = highlighter.Marked(paragraph);
        checks.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
        if (marked.size() != 2)
            return 2;
    }
    bench::PrintMetric("spell_paragraph_check", bench::Median(checks), "us");

    for (int k = 0; k < 2; ++k)
        for (int on = 0; on < 2; ++on) {
            const std::string name =
                std::string("spell_keystroke_") + cases[k].name + (on ? "_on" : "_off");
            bench::PrintMetric(name.c_str(), bench::Median(key[k][on]), "us");
            bench::PrintMetric((name + "_repainted").c_str(), bench::Median(painted[k][on]), "us");
        }
    return 0;
}
