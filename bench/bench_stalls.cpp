// Where big or stale input could stall the window: the first write of settings with a lock
// left beside quillon.ini by a killed run; the first keystroke with a personal word list of a
// million words, and how long until its words are underlined; Check Comment Bank on a bank of
// 20 MB, the whole check and the longest the window's thread went without running its events;
// a keystroke in a report holding a comment of a megabyte, with spaces and without, with
// spelling checked as you type and without.
//   bench_stalls [keystrokes per case] [lock|words|bank|keys]
#include "app/main_window.h"
#include "app/quillon_app.h"
#include "common/preferences.h"
#include "common/quillon_ini.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "spelling/bank_check_window.h"
#include "spelling/dictionaries.h"
#include "spelling/spell_highlighter.h"
#include "spelling/spelling_service.h"
#include "support/scripted_prompts.h"

#include "qt_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <cstdlib>

using namespace quillon;

namespace {

// Opening quillon.ini and writing one value to it, in milliseconds, with a lock file beside it
// that holds this process's own number, as when a killed run's number is given again.
double FirstWriteWithStaleLock(const QString& folder) {
    const QString settingsPath = folder + QStringLiteral("/qbk.cfg");
    QFile lock(IniPathBeside(settingsPath) + QStringLiteral(".lock"));
    if (!lock.open(QIODevice::WriteOnly))
        return -1;
    lock.write(QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
               QCoreApplication::applicationName().toUtf8() + "\n\n");
    lock.close();
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<QSettings> ini = OpenIni(settingsPath);
    ini->setValue(QStringLiteral("bench/value"), 1);
    ini->sync();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Key(QWidget* w, int key, const QString& text);

// The first keystroke in a report box whose personal word list holds a million words: the
// keystroke up to the end of its repaint, and apart, until the box is underlined. Milliseconds.
std::pair<double, double> FirstKeyWithLongPersonalList(const QString& folder) {
    const QString listPath = folder + QStringLiteral("/personal_words.txt");
    QFile list(listPath);
    if (!list.open(QIODevice::WriteOnly))
        return {-1, -1};
    for (int i = 0; i < 1000000; ++i)
        list.write("qx" + QByteArray::number(i, 36) + "\n");
    list.close();
    Preferences ini(
        std::make_unique<QSettings>(folder + QStringLiteral("/quillon.ini"), QSettings::IniFormat));
    SpellingService service(ini, QString::fromLatin1(kSystemDictionaryFolder), listPath);
    QPlainTextEdit box;
    SpellHighlighter highlighter(box.document(), service);
    box.show();
    box.setFocus();
    bench::Settle();
    QElapsedTimer timer;
    timer.start();
    Key(&box, Qt::Key_W, QStringLiteral("Wrk"));
    bench::Settle();
    const double key = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    while (!service.IsOpen())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    bench::Settle();
    const double underlined = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (box.document()->firstBlock().layout()->formats().size() != 1)
        return {-2, -2}; // "Wrk" is no word: it must be marked
    return {key, underlined};
}

// A bank of 20 MB whose every tenth comment holds a word of its own that no dictionary knows,
// so the words are not all found in the memo of words already looked up.
std::string MakeBankOfManyWords() {
    std::string bank = bench::MakeBankOfSize(20u << 20);
    std::string out;
    out.reserve(bank.size() + bank.size() / 8);
    std::size_t line = 0;
    for (std::size_t from = 0; from < bank.size();) {
        std::size_t end = bank.find('\n', from);
        end = end == std::string::npos ? bank.size() : end + 1;
        std::string_view text(bank.data() + from, end - from);
        if (++line % 10 == 0 && text.size() > 3 && text[0] == '#') {
            std::string word = "qz";
            for (std::size_t n = line; n > 0; n /= 26)
                word += static_cast<char>('a' + n % 26);
            out.append(text.substr(0, text.size() - 3))
                .append(" " + word)
                .append(text.substr(text.size() - 3));
        } else {
            out.append(text);
        }
        from = end;
    }
    return out;
}

// The check of that bank in its window, in milliseconds: to its end, and the longest the
// window's thread went between two turns of its event loop meanwhile.
std::pair<double, double> CheckBigBank(SpellingService& service) {
    const std::string bank = MakeBankOfManyWords();
    QElapsedTimer timer;
    timer.start();
    double longestStall = 0;
    qint64 lastTurn = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = timer.nsecsElapsed();
        longestStall = std::max(longestStall, static_cast<double>(now - lastTurn) / 1e6);
        lastTurn = now;
    });
    turns.start();
    BankCheckWindow window(QByteArray::fromStdString(bank), QStringLiteral("big.qbk"), service,
                           ShortcutTable::Defaults());
    window.show();
    while (window.Checking())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const double whole = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const qint64 now = timer.nsecsElapsed();
    longestStall = std::max(longestStall, static_cast<double>(now - lastTurn) / 1e6);
    return {whole, longestStall};
}

void Key(QWidget* w, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Median time of a keystroke at the end of the box, up to the end of its repaint, in
// microseconds; each character is taken out again, untimed.
double TimeKeys(QPlainTextEdit* box, int keys) {
    std::vector<double> times;
    for (int i = 0; i < keys; ++i) {
        box->moveCursor(QTextCursor::End);
        bench::Settle();
        QElapsedTimer timer;
        timer.start();
        Key(box, Qt::Key_S, QStringLiteral("s"));
        bench::Settle();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
        Key(box, Qt::Key_Backspace, QString());
    }
    return bench::Median(times);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int keys = argc > 1 ? std::atoi(argv[1]) : 10;
    // One part alone when named: lock, words, bank or keys.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto runs = [&only](const char* part) { return only.isEmpty() || only == part; };
    const bool dictionary = FindDictionary(FindDictionaries(), "en_GB").has_value();

    QTemporaryDir dir;
    qputenv("QUILLON_DATA_DIR", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    if (runs("lock")) {
        QTemporaryDir lockDir;
        bench::PrintMetric("ini_first_write_stale_lock", FirstWriteWithStaleLock(lockDir.path()),
                           "ms");
    }

    if (dictionary && runs("words")) {
        QTemporaryDir listDir;
        const auto [key, underlined] = FirstKeyWithLongPersonalList(listDir.path());
        bench::PrintMetric("first_key_million_personal_words", key, "ms");
        bench::PrintMetric("underlined_million_personal_words", underlined, "ms");
    }

    if (dictionary && runs("bank")) {
        QTemporaryDir bankDir;
        Preferences ini(std::make_unique<QSettings>(bankDir.filePath(QStringLiteral("quillon.ini")),
                                                    QSettings::IniFormat));
        SpellingService service(ini, QString::fromLatin1(kSystemDictionaryFolder),
                                bankDir.filePath(QStringLiteral("personal_words.txt")));
        service.Open();
        const auto [whole, stall] = CheckBigBank(service);
        bench::PrintMetric("bank_check_20MB", whole, "ms");
        bench::PrintMetric("bank_check_20MB_longest_stall", stall, "ms");
    }

    if (!runs("keys"))
        return 0;
    AppEnvironment environment;
    environment.exeFolder = dir.path();
    environment.settingsPath =
        QString::fromStdString(bench::WriteStartupFixture(dir.path().toStdString()));
    ScriptedPrompts prompts;
    QuillonApp app(prompts, environment);
    TForm1& form = *app.Form1;
    form.showMaximized();
    form.Student->Edit1->setText(QStringLiteral("Sam"));
    bench::Settle();

    QPlainTextEdit* box = form.Report->Memo1;
    QString spaced, unspaced;
    for (int i = 0; i < (1 << 20); ++i) {
        spaced += i % 8 == 7 ? QChar(u' ') : QChar(u'a' + i % 26);
        unspaced += QChar(u'a' + i % 26);
    }
    for (const bool spelling : {true, false}) {
        form.Spelling->SetCheckAsYouType(spelling);
        form.Spelling->Open();
        for (const auto& [name, comment] : {std::pair{"spaced", spaced}, {"unspaced", unspaced}}) {
            box->setPlainText(QStringLiteral("Sam works hard. ") + comment);
            box->setFocus();
            bench::Settle();
            TimeKeys(box, 2); // warm-up
            const std::string metric = std::string("keystroke_megabyte_") + name +
                                       (spelling ? "_spelling_on" : "_spelling_off");
            bench::PrintMetric(metric.c_str(), TimeKeys(box, keys), "us");
        }
    }
    return 0;
}
