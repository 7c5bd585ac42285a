// Failures that must lose nothing: the settings file at exit and at start, and banks that are
// folders, random bytes, huge, one enormous line, or full of NUL bytes and broken UTF-8.
#include "support/app_fixture.h"

#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "settings/change_lang.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextBlock>

using namespace quillon;
using quillon::test::AppFixture;

class TestFailures : public QObject {
    Q_OBJECT
  private slots:
    void settingsUnwritableAtExitKeepsPreviousFile();
    void settingsFileIsFolderAtStart();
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
    w.Values().shortcuts.words[0] = "changed";
    // The new file is written beside the old one first; a folder in its way stops the write.
    QVERIFY(QDir(f.dir.path()).mkpath("qbk.cfg.new/blocker"));
    w.close();
    QVERIFY(!w.isVisible());
    const QStringList errors = f.prompts.Texts("error");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("qbk.cfg.new"), qPrintable(errors[0]));
    QCOMPARE(AppFixture::ReadFile(f.SettingsPath()), before);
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

void TestFailures::bankOfRandomBytesLoads() {
    AppFixture f;
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 20; ++round) {
        QByteArray bytes(4096 + round * 997, Qt::Uninitialized);
        for (char& c : bytes)
            c = static_cast<char>(rng.bounded(256));
        // Plenty of line ends and separators, so sections form.
        for (int i = 0; i < bytes.size(); i += 1 + static_cast<int>(rng.bounded(60)))
            bytes[i] = rng.bounded(4) == 0 ? '"' : '\n';
        const QString bank = f.WriteFile(QString("random%1.txt").arg(round), bytes);
        if (round == 0)
            f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(bank));
        if (!f.app)
            f.Start();
        f.prompts.Push(bank);
        f.Form().MenuItem6->trigger();
        TForm1& w = f.Form();
        QVERIFY(w.TabControl1->Count() <= 15);
        for (int k = 0; k < kSectionViews; ++k)
            QCOMPARE(w.SavedSections[k], w.SynEdit[k]->Text());
    }
    QVERIFY(f.prompts.Texts("error").isEmpty());
}

void TestFailures::bankWithNulBytesAndBrokenUtf8() {
    AppFixture f;
    QByteArray bytes("T\0itle\n", 7);
    for (int i = 0; i < 1000; ++i)
        bytes += QByteArray("\0\xff\xfe\x80"
                            "abc\xc3(\n",
                            10);
    bytes += "\"\n";
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("nul.txt", bytes)));
    TForm1& w = f.Start();
    QCOMPARE(w.TabControl1->Captions(), QStringList{QString::fromLatin1("T\0itle", 6)});
    // Not UTF-8, so shown as Windows-1252: every byte becomes one character.
    QCOMPARE(w.SynEdit[0]->LineCount(), 1000);
    QCOMPARE(w.SynEdit[0]->Lines().first(), QString::fromUtf8("\u00ff\u00fe\u20acabc\u00c3("));
    w.Edit1->setText("Sam");
    w.SetGender(Gender::Male);
    w.ChooseComment(0);
    QCOMPARE(w.Memo1->toPlainText(), QString::fromUtf8("\u00ff\u00fe\u20acabc\u00c3("));
}

void TestFailures::bankOfOneHugeLine() {
    AppFixture f;
    QByteArray line;
    line.reserve(20 * 1024 * 1024);
    while (line.size() < 20 * 1024 * 1024)
        line += "word ";
    line += "end.";
    f.WriteFile("qbk.cfg",
                AppFixture::SettingsNaming(f.WriteFile("long.txt", "Title\n" + line + "\n\"\n")));
    TForm1& w = f.Start();
    SectionView* view = w.SynEdit[0];
    QCOMPARE(view->LineCount(), 1);
    // Shown cut short, but the whole line is what the view gives back and saves.
    QCOMPARE(view->document()->firstBlock().text().size(), SectionView::kLongestShownLine + 1);
    QCOMPARE(view->CaretLineText().size(), line.size());
    QVERIFY(view->CaretLineText().endsWith("end."));
    QCOMPARE(w.SavedSections[0].size(), line.size() + 2);
    QVERIFY(f.prompts.ShownList().isEmpty());
}

void TestFailures::largeBankLoadsEverySection() {
    AppFixture f;
    QByteArray bank = "// big\n";
    for (int s = 1; s <= 16; ++s) {
        bank += "Section " + QByteArray::number(s) + "\n";
        for (int i = 0; i < 20000; ++i)
            bank += "# comment " + QByteArray::number(i) + " of this section, a line of text.\n";
        bank += "\"\n";
    }
    f.WriteFile("qbk.cfg", AppFixture::SettingsNaming(f.WriteFile("big.txt", bank)));
    TForm1& w = f.Start();
    QCOMPARE(w.TabControl1->Count(), 15);
    QCOMPARE(f.prompts.Texts("warning").size(), 1);
    for (int k = 0; k < kSectionViews; ++k)
        QCOMPARE(w.SynEdit[k]->LineCount(), 20000);
    QCOMPARE(w.SynEdit[14]->Lines().last(),
             QString("# comment 19999 of this section, a line of text."));
}

QTEST_MAIN(TestFailures)
#include "test_failures.moc"
