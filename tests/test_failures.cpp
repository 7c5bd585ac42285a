// Failures that must lose nothing: the settings file at exit and at start, and banks that are
// folders, random bytes, huge, one enormous line, or full of NUL bytes and broken UTF-8.
#include "bank/section_area.h"
#include "compose/student_panel.h"
#include "compose/report_panel.h"
#include "support/gui_test_main.h"
#include "support/app_fixture.h"

#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "common/shared_values.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextBlock>

#include <csignal>

#include <sys/resource.h>

using namespace quillon;
using quillon::test::AppFixture;

namespace {

// Files of the process may not grow past the size while it lives; writes past it fail.
class FileSizeLimit {
  public:
    // Lowers the limit for the whole process, so every file written during the object's life is
    // held to it, not just the settings file.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Ignored before the limit drops: by default SIGXFSZ ends the process, while with it
        // ignored a write past the limit fails with EFBIG, the error the program has to report.
        savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved_;
        // Only the soft limit changes. The hard one keeps its old value, because an unprivileged
        // process that lowered it could not raise it again in the destructor.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse order: the limit goes back up while the signal is still ignored, so no
    // write can meet the low limit with the default action in force.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, savedHandler_);
    }
    // A copy's destructor would lift the limit while the original still counts on it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit saved_ {};
    void (*savedHandler_)(int) = SIG_DFL;
};

// Splits on CRLF alone. The last line's own CRLF leaves an empty piece, which is dropped:
// "a\r\nb\r\n" splits into "a", "b" and "", and two lines come back. Just one such piece is
// removed, so blank lines at the end still count.
QStringList FileLines(const QString& path) {
    QStringList lines = QString::fromUtf8(AppFixture::ReadFile(path)).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Each test builds its own AppFixture, so folder, settings and recorded prompts start fresh. Files
// and settingsName must be in place before Start(), which reads the settings. The form it returns
// by reference is used only while the fixture lives.
class TestFailures : public QObject {
    Q_OBJECT
  private slots:
    void settingsUnwritableAtExitKeepsPreviousFile();
    void settingsFileIsFolderAtStart();
    void settingsNotCreatedStartsWithDefaults();
    void badNumberLineReadsTheRestAndKeepsBackup();
    void utf16BankShown();
    void oversizedBankRefusedNamingIt();
    void bankOfRandomBytesLoads();
    void bankWithNulBytesAndBrokenUtf8();
    void bankOfOneHugeLine();
    void largeBankLoadsEverySection();
};

void TestFailures::settingsUnwritableAtExitKeepsPreviousFile() {
    AppFixture f;
    const QByteArray before = AppFixture::SettingsNaming("---");
    f.WriteFile("qbk.cfg", before);
    TForm1& w = f.Start();
    // Makes the values in memory differ from the file, so a settings file equal to the old bytes
    // after the close proves the old one survived, not that the same text was written again.
    w.Values().shortcuts.words[0] = "changed";
    {
        // The new file cannot be written whole; the old one must come through untouched.
        FileSizeLimit limit(16);
        // The settings are written during the close, so it has to happen inside the limit's scope.
        // Sixteen bytes is less than the 25 lines of settings need, so the write breaks off
        // partway.
        w.close();
    }
    QVERIFY(!w.isVisible());
    const QStringList errors = f.prompts.Texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("File too large") && errors[0].contains(f.SettingsPath()),
             qPrintable(errors[0]));
    QCOMPARE(AppFixture::ReadFile(f.SettingsPath()), before);
    // Hidden files are listed too, so a half-written temporary file left beside the settings would
    // show up here.
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"qbk.cfg"});
}

void TestFailures::settingsFileIsFolderAtStart() {
    AppFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir("qbk.cfg"));
    TForm1& w = f.Start();
    QCOMPARE(f.prompts.Texts("error").size(), 1);
    QVERIFY2(f.prompts.Texts("error")[0].contains("Not a regular file"),
             qPrintable(f.prompts.Texts("error")[0]));
    QVERIFY(w.isVisible());
    w.close();
    QCOMPARE(f.prompts.Texts("error").size(), 2); // the write at exit fails too, and still closes
    QVERIFY(!w.isVisible());
    QVERIFY(QFileInfo(f.SettingsPath()).isDir());
}

// The file cannot be created (a file stands where its folder should be): the error is shown,
// and the program starts with the values of a new file, so "~" still stands for "his".
void TestFailures::settingsNotCreatedStartsWithDefaults() {
    AppFixture f;
    f.WriteFile("file", "kept");
    // The path runs through a regular file, so the system refuses it with "Not a directory"
    // whatever rights the test runs with.
    f.settingsName = "file/qbk.cfg";
    TForm1& w = f.Start();
    const QStringList errors = f.prompts.Texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("Not a directory"), qPrintable(errors[0]));
    // There was no old file to set aside, so the message must not speak of a backup.
    QVERIFY2(!errors[0].contains(".bak"), qPrintable(errors[0]));
    QCOMPARE(w.Values().shortcuts, ShortcutTable::Defaults());
    QCOMPARE(w.Values().options.extraSpace, std::string(" "));
    QCOMPARE(w.Student->Label7->text(), QString("~ = his / her"));
    QCOMPARE(w.Sections->SynEdit(0)->Lines().first(), QString("To Start :"));
    QCOMPARE(w.Report->StatusPanels[0]->text(), QString("Characters = "));
    // "---" is the stored path, so no bank is looked for.
    QVERIFY(f.prompts.Texts("message").isEmpty());
}

// One bad number line costs only its own value: the lines after it (the colours the teacher
// chose) are read, start-up runs to the end, and at exit the old file is kept as a backup.
void TestFailures::badNumberLineReadsTheRestAndKeepsBackup() {
    AppFixture f;
    QByteArray settings = AppFixture::SettingsNaming("---");
    // The bad value sits at index 15 of the 25 lines: "his" comes before it and the colours, at 21
    // to 24, after it. Checking both sides shows that reading neither stopped at the bad line nor
    // slipped by one.
    settings.replace("arial\r\n10\r\n", "arial\r\nbig\r\n");
    settings.replace("his\r\n", "their\r\n");
    // Four different values, none of them the one it replaces, so neither a fallback to the
    // defaults nor a mixed-up order can pass.
    settings.replace("16777215\r\n0\r\n16777147\r\n0\r\n", "255\r\n65280\r\n128\r\n32768\r\n");
    f.WriteFile("qbk.cfg", settings);
    TForm1& w = f.Start();
    const QStringList errors = f.prompts.Texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("big") && errors[0].contains(f.SettingsPath() + ".bak"),
             qPrintable(errors[0]));
    QCOMPARE(w.Values().shortcuts.words[0], std::string("their"));
    QCOMPARE(w.Student->Label7->text(), QString("~ = their / her"));
    QCOMPARE(w.Values().colours, (ColourSet{255, 65280, 128, 32768}));
    QCOMPARE(w.Report->Memo1->font().pointSize(), 10); // the bad size takes its default
    QCOMPARE(w.Sections->SynEdit(0)->Lines().first(), QString("To Start :"));
    QCOMPARE(w.Report->StatusPanels[1]->text(), QString("Words = "));
    QVERIFY(w.isVisible());

    w.close();
    // The backup is the old file byte for byte, with "big" still in it, while the new file has the
    // default 10 in that place.
    QCOMPARE(AppFixture::ReadFile(f.SettingsPath() + ".bak"), settings);
    const QStringList lines = FileLines(f.SettingsPath());
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines[0], QString("their"));
    QCOMPARE(lines[15], QString("10"));
    QCOMPARE(lines.mid(21), (QStringList{"255", "65280", "128", "32768"}));
    QCOMPARE(f.prompts.Texts("error").size(), 1);
}

void TestFailures::utf16BankShown() {
    AppFixture f;
    TForm1& w = f.Start();
    // The answer to the file prompt is queued first, since the menu action asks for it as soon as
    // it is triggered.
    f.prompts.Push(QString(QUILLON_TEST_DATA "/utf16le_bank.txt"));
    w.MenuItem6->trigger();
    QVERIFY(f.prompts.Texts("error").isEmpty());
    QCOMPARE(w.Report->StatusPanels[2]->text(), QString::fromUtf8("Ann\u00e9e 7 \u2013 effort"));
    QCOMPARE(w.Sections->TabControl1->Captions(), (QStringList{"Effort", "Behaviour"}));
    // U+1F600 takes two UTF-16 units, so this also checks that a surrogate pair comes through
    // whole.
    QCOMPARE(w.Sections->SynEdit(0)->Lines(),
             (QStringList{QString::fromUtf8("# travaille tr\u00e8s bien. \U0001F600"),
                          "~ homework is always on time."}));
}

void TestFailures::oversizedBankRefusedNamingIt() {
    AppFixture f;
    f.WriteFile("qbk.cfg",
                AppFixture::SettingsNaming(QString(QUILLON_TEST_DATA "/two_sections.txt")));
    TForm1& w = f.Start();
    QFile huge(f.Path("huge.txt"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // 64 << 20 is 67108864, so the file is a single byte over 64 MB. Resizing sets the length
    // without the test having to write the data.
    QVERIFY(huge.resize((qint64{64} << 20) + 1));
    huge.close();
    f.prompts.Push(huge.fileName());
    w.MenuItem6->trigger();
    const QStringList errors = f.prompts.Texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("64 MB") && errors[0].contains(huge.fileName()),
             qPrintable(errors[0]));
    // These are the sections of the bank loaded at start: a refused bank must leave the one in use
    // as it was.
    QCOMPARE(w.Sections->TabControl1->Captions(), (QStringList{"Effort", "Behaviour"}));
}

void TestFailures::bankOfRandomBytesLoads() {
    AppFixture f;
    // A fixed seed gives the same banks on every run, so a failing round can be repeated.
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 20; ++round) {
        // Sizes run from 4096 to 23039 bytes (4096 + 19 * 997).
        QByteArray bytes(4096 + round * 997, Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(rng.bounded(256));
        // Plenty of line ends and separators, so sections form.
        for (int i = 0; i < bytes.size(); i += 1 + static_cast<int>(rng.bounded(60)))
            bytes[i] = rng.bounded(4) == 0 ? '"' : '\n';
        const QString bank = f.WriteFile(QString("random%1.txt").arg(round), bytes);
        if (round == 0)
            f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
        // The first round loads its bank twice, at start-up through the settings and then through
        // the menu. Later rounds load over whatever the round before left in the same window.
        if (!f.app)
            f.Start();
        f.prompts.Push(bank);
        f.Form().MenuItem6->trigger();
        TForm1& w = f.Form();
        QVERIFY(w.Sections->TabControl1->Count() <= 15);
        // Goes through every slot, not just those with a tab, so text left over from an earlier
        // round in an unused slot would be caught if the two sides differ.
        for (int k = 0; k < kMaxSections; ++k)
            QCOMPARE(w.Sections->SavedSections[k], w.Sections->SynEdit(k)->Text());
    }
    QVERIFY(f.prompts.Texts("error").isEmpty());
}

void TestFailures::bankWithNulBytesAndBrokenUtf8() {
    AppFixture f;
    // The length is given because the literal holds a NUL; without it the array would end after
    // "T".
    QByteArray bytes("T\0itle\n", 7);
    // The literal is in two parts because a hex escape takes every hex digit that follows:
    // "\x80abc" would be read as one escape. 0xFF never occurs in UTF-8, and 0xC3 needs a
    // continuation byte where "(" stands.
    for (int i = 0; i < 1000; ++i)
        bytes += QByteArray("\0\xff\xfe\x80"
                            "abc\xc3(\n",
                            10);
    bytes += "\"\n";
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("nul.txt", bytes)));
    TForm1& w = f.Start();
    QCOMPARE(w.Sections->TabControl1->Captions(), QStringList{QString::fromLatin1("T\0itle", 6)});
    // Not UTF-8, so shown as Windows-1252: every byte becomes one character.
    QCOMPARE(w.Sections->SynEdit(0)->LineCount(), 1000);
    QCOMPARE(w.Sections->SynEdit(0)->Lines().first(), QString::fromUtf8("\u00ff\u00fe\u20acabc\u00c3("));
    w.Student->Edit1->setText("Sam");
    w.Student->SetGender(Gender::Male);
    w.Sections->ChooseComment(0);
    QCOMPARE(w.Report->Memo1->toPlainText(), QString::fromUtf8("\u00ff\u00fe\u20acabc\u00c3("));
}

void TestFailures::bankOfOneHugeLine() {
    AppFixture f;
    QByteArray line;
    line.reserve(20 * 1024 * 1024);
    // Five bytes at a time reach 20971520 exactly, and "end." makes it 20971524, well under the 64
    // MB at which a bank is refused.
    while (line.size() < 20 * 1024 * 1024)
        line += "word ";
    line += "end.";
    f.WriteFile("qbk.cfg",
                AppFixture::SettingsNaming(f.WriteFile("long.txt", "Title\n" + line + "\n\"\n")));
    TForm1& w = f.Start();
    SectionView* view = w.Sections->SynEdit(0);
    QCOMPARE(view->LineCount(), 1);
    // Shown cut short, but the whole line is what the view gives back and saves.
    QCOMPARE(view->document()->firstBlock().text().size(), SectionView::kLongestShownLine + 1);
    // The line is plain ASCII, so its size in bytes can be compared with the view's count of
    // characters.
    QCOMPARE(view->CaretLineText().size(), line.size());
    QVERIFY(view->CaretLineText().endsWith("end."));
    // The two extra characters are the line end in the saved text, though the bank file ends the
    // line with a single "\n".
    QCOMPARE(w.Sections->SavedSections[0].size(), line.size() + 2);
    QVERIFY(f.prompts.ShownList().isEmpty());
}

void TestFailures::largeBankLoadsEverySection() {
    AppFixture f;
    QByteArray bank = "// big\n";
    // One section more than the 15 that get a tab. At no more than 49 bytes a line the bank stays
    // below 16 MB, so its size is no reason to refuse it.
    for (int s = 1; s <= 16; ++s) {
        bank += "Section " + QByteArray::number(s) + "\n";
        for (int i = 0; i < 20000; ++i)
            bank += "# comment " + QByteArray::number(i) + " of this section, a line of text.\n";
        bank += "\"\n";
    }
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("big.txt", bank)));
    TForm1& w = f.Start();
    QCOMPARE(w.Sections->TabControl1->Count(), 15);
    // One warning for the whole load, not one for each line that found no place.
    QCOMPARE(f.prompts.Texts("warning").size(), 1);
    for (int k = 0; k < kMaxSections; ++k)
        QCOMPARE(w.Sections->SynEdit(k)->LineCount(), 20000);
    // Index 14 is the last tab; its final line shows that the last section kept was read to its
    // end.
    QCOMPARE(w.Sections->SynEdit(14)->Lines().last(),
             QString("# comment 19999 of this section, a line of text."));
}

QUILLON_GUI_TEST_MAIN(TestFailures)
#include "test_failures.moc"
