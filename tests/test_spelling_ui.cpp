// The spelling pieces of the window, each built alone on a plain text box: the underline, the
// right-click menu, the check dialog, the bank check window and the service that owns the
// dictionary, with the British English dictionary that scripts/setup.sh installs.
#include "common/preferences.h"
#include "settings/preferences_dialog.h"
#include "spelling/bank_check.h"
#include "spelling/bank_check_window.h"
#include "spelling/check_spelling_dialog.h"
#include "spelling/dictionaries.h"
#include "spelling/spell_highlighter.h"
#include "spelling/spelling_menu.h"
#include "spelling/spelling_service.h"
#include "support/files.h"
#include "support/gui_test_main.h"
#include "support/scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

using namespace quillon;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

// A report box with its own quillon.ini, personal word list, service, underline and menu.
struct Box {
    explicit Box(const QString& folder, const QString& dictionaries = kSystemDictionaryFolder)
        : ini(std::make_unique<QSettings>(QDir(folder).filePath(QStringLiteral("quillon.ini")),
                                          QSettings::IniFormat)),
          service(ini, dictionaries, QDir(folder).filePath(QStringLiteral("personal_words.txt"))),
          highlighter(box.document(), service), menu(&box, highlighter) {
        box.resize(500, 300);
    }

    // The report, with the dictionary open and every paragraph marked.
    void SetReport(const QString& text) {
        service.Open();
        box.setPlainText(text);
        highlighter.rehighlight();
    }

    Preferences ini;
    QPlainTextEdit box;
    SpellingService service;
    SpellHighlighter highlighter;
    SpellingMenu menu;
};

// The underlined words of the box, in order; every underline must be the red wavy one.
QStringList Underlined(const QPlainTextEdit& box) {
    QStringList words;
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        for (const QTextLayout::FormatRange& r : b.layout()->formats()) {
            if (r.format.underlineStyle() != QTextCharFormat::SpellCheckUnderline ||
                r.format.underlineColor() != QColor(Qt::red))
                words << QStringLiteral("(not a spelling mark)");
            words << b.text().mid(r.start, r.length);
        }
    }
    return words;
}

int PositionOf(const QPlainTextEdit& box, const QString& word, int from = 0) {
    const int at = static_cast<int>(box.toPlainText().indexOf(word, from));
    Q_ASSERT(at >= 0);
    return at + 1; // inside the word
}

QStringList Texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return texts;
}

QAction* ActionNamed(QMenu& menu, const QString& text) {
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

QMenu* OpenPopup() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A bank of three sections and about the given number of lines, with a misspelt word every
// hundred lines (every line when unique), a line too long in the middle and no closing line at
// the end. Unique misspellings are each looked up afresh, which keeps the check busy.
QByteArray BigBank(int lines, bool unique = false) {
    QByteArray bank;
    for (int section = 1; section <= 3; ++section) {
        bank += "Section " + QByteArray::number(section) + "\n";
        for (int i = 0; i < lines / 3; ++i) {
            if (unique)
                bank += "# works " + quillon::test::UnknownWord(section * lines + i) + " hard.\n";
            else if (i % 100 == 50)
                bank += "# has workd hard in lesson " + QByteArray::number(i) + ".\n";
            else if (section == 2 && i == lines / 6)
                bank += "# tries hard " + QByteArray(2000, 'x') + " recieve.\n";
            else
                bank += "# has worked hard in lesson " + QByteArray::number(i) + ".\n";
        }
        if (section < 3)
            bank += "\"\n";
    }
    return bank;
}

QStringList Formatted(const std::vector<BankCheckEntry>& entries) {
    QStringList out;
    for (const BankCheckEntry& e : entries)
        out << QString::fromStdString(FormatBankCheckEntry(e));
    return out;
}

} // namespace

class TestSpellingUi : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void underline_data();
    void underline();
    void underlineLeavesTextAlone();
    void underlineFollowsNamesAndSwitch();
    void typingMarksTheParagraph();
    void dictionaryOpenedLater();
    void longPersonalListReadOffTheWindowsThread();

    void menuSuggestionReplacesAsOneEdit();
    void menuAddAndIgnore_data();
    void menuAddAndIgnore();
    void menuFromRightClickAndMenuKey_data();
    void menuFromRightClickAndMenuKey();

    void checkDialogSteps();
    void checkDialogCloseAndNothingFound();

    void bankWindow();
    void bankWindowShowsMarkupAsText();
    void bankCheckedOnAnotherThread();
    void bankCheckCancelled();
    void bankCheckWindowClosedWhileChecking();

    void unusableDictionary_data();
    void unusableDictionary();
    void personalListUnusable();
    void languageAndPreferenceKept();
    void handEditedPreferenceAgrees_data();
    void handEditedPreferenceAgrees();

  private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSpellingUi::initTestCase() {
    QVERIFY2(FindDictionary(FindDictionaries(), "en_GB"),
             "the en_GB dictionary is missing; scripts/setup.sh installs it");
}

void TestSpellingUi::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The user's data folder (the default personal word list) is the test's own.
    qputenv("QUILLON_DATA_DIR", dir_->filePath(QStringLiteral("data")).toLocal8Bit());
}

void TestSpellingUi::cleanup() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    dir_.reset();
}

void TestSpellingUi::underline_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("underlined");
    QTest::newRow("misspelt words only") << "Sam has workd hard and will recieve a prize."
                                         << QStringList{"Sam"} << QStringList{"workd", "recieve"};
    QTest::newRow("student's and class list's names never marked")
        << "Zyxa and Qwon-Blee helped Zyxa's friend Plimbo; Zorbix did not."
        << QStringList{"Zyxa Qwertz", "Qwon-Blee Smith", "Plimbo"} << QStringList{"Zorbix"};
    QTest::newRow("names marked when not given")
        << "Zyxa and Qwon-Blee helped." << QStringList{} << QStringList{"Zyxa", "Qwon", "Blee"};
    QTest::newRow("positions after accents and a character beyond 16 bits")
        << QString::fromUtf8("A café, naïve 😀 teachr; Ærø’s studnet’s.") << QStringList{}
        << QStringList{"teachr", QString::fromUtf8("Ærø’s"), QString::fromUtf8("studnet’s")};
    QTest::newRow("each paragraph") << "Good work.\nSome errrors here.\n\nFine, wel done."
                                    << QStringList{} << QStringList{"errrors", "wel"};
    QTest::newRow("digits, addresses and hyphenated parts")
        << "Y7 tests at www.exampel.org and well-orgnised work." << QStringList{}
        << QStringList{"orgnised"};
}

void TestSpellingUi::underline() {
    QFETCH(QString, report);
    QFETCH(QStringList, names);
    QFETCH(QStringList, underlined);
    Box b(dir_->path());
    b.highlighter.SetNames(names);
    b.SetReport(report);
    QCOMPARE(Underlined(b.box), underlined);
}

// The marks are formats of the layout only: what is copied, counted or logged is unchanged,
// and no edit is added to the box's undo history.
void TestSpellingUi::underlineLeavesTextAlone() {
    Box b(dir_->path());
    const QString report = QString::fromUtf8("Sam has workd hard.\nHe will recieve a prize 😀.");
    b.SetReport(report);
    b.box.document()->setModified(false);
    QSignalSpy changed(&b.box, &QPlainTextEdit::textChanged);
    // Marks put on and taken off by names, words added and ignored and the switch.
    b.highlighter.SetNames({"Workd"});
    b.service.Ignore("recieve");
    b.service.Add("Quillonary");
    b.highlighter.SetEnabled(false);
    b.highlighter.SetEnabled(true);
    QCOMPARE(Underlined(b.box), QStringList{});
    b.highlighter.SetNames({});
    QCOMPARE(Underlined(b.box), (QStringList{"workd"}));
    QCOMPARE(b.box.toPlainText(), report);
    QVERIFY(!b.box.document()->isUndoAvailable());
    QVERIFY(!b.box.document()->isModified());
    // The box's change handler (counts, drafts) is not run for marks alone.
    QCOMPARE(changed.count(), 0);
    b.box.selectAll();
    b.box.copy();
    QCOMPARE(QApplication::clipboard()->text(), report);
}

void TestSpellingUi::underlineFollowsNamesAndSwitch() {
    Box b(dir_->path());
    b.SetReport("Zyxa has workd hard.");
    QCOMPARE(Underlined(b.box), (QStringList{"Zyxa", "workd"}));
    b.highlighter.SetNames({"Zyxa Qwertz"});
    QCOMPARE(Underlined(b.box), (QStringList{"workd"}));

    // The preference turns every highlighter off and on.
    b.service.SetCheckAsYouType(false);
    QVERIFY(!b.highlighter.Enabled());
    QCOMPARE(Underlined(b.box), QStringList{});
    QVERIFY(!b.menu.MenuAt(PositionOf(b.box, "workd")));
    b.service.SetCheckAsYouType(true);
    QCOMPARE(Underlined(b.box), (QStringList{"workd"}));

    b.highlighter.SetEnabled(false);
    QCOMPARE(Underlined(b.box), QStringList{});
    b.highlighter.SetEnabled(true);
    QCOMPARE(Underlined(b.box), (QStringList{"workd"}));
}

void TestSpellingUi::typingMarksTheParagraph() {
    Box b(dir_->path());
    b.SetReport("First paragraph is fine.\nSecond one too.");
    b.box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.box));
    b.box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&b.box, " Mispelt");
    QCOMPARE(Underlined(b.box), (QStringList{"Mispelt"}));
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(&b.box, Qt::Key_Backspace);
    QTest::keyClicks(&b.box, "Misspelt!");
    QCOMPARE(b.box.document()->lastBlock().text(), QStringLiteral("Second one too. Misspelt!"));
    QCOMPARE(Underlined(b.box), QStringList{});
    QTest::keyClick(&b.box, Qt::Key_Left);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&b.box, Qt::Key_Backspace);
    QCOMPARE(Underlined(b.box), (QStringList{"Missp"}));
}

// Nothing opens the dictionary while the box is empty; the first words open it once the
// event loop runs again, and then they are marked.
void TestSpellingUi::dictionaryOpenedLater() {
    Box b(dir_->path());
    b.box.setPlainText(QString());
    QCoreApplication::processEvents();
    QVERIFY(!b.service.IsOpen());
    QSignalSpy changed(&b.service, &SpellingService::wordsChanged);
    b.box.setPlainText("Some errrors.");
    QVERIFY(!b.service.IsOpen());
    QCOMPARE(Underlined(b.box), QStringList{});
    QTRY_VERIFY(b.service.IsOpen());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Underlined(b.box), (QStringList{"errrors"}));
}

// A personal word list of many thousand words takes seconds to read: it is read on another
// thread, the box takes keys meanwhile, and the words are underlined once it is read.
void TestSpellingUi::longPersonalListReadOffTheWindowsThread() {
    QByteArray list = "Zorbix\n";
    for (int i = 0; i < 200000; ++i)
        list += quillon::test::UnknownWord(i) + "\n";
    WriteAll(dir_->filePath("personal_words.txt"), list);
    Box b(dir_->path());
    QSignalSpy opened(&b.service, &SpellingService::opened);
    b.box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.box));
    b.box.setPlainText("Zorbix has errrors.");
    // What the window does next runs while the list is read, not after it.
    bool ranWhileOpening = false;
    QMetaObject::invokeMethod(
        &b.box, [&] { ranWhileOpening = !b.service.IsOpen(); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    QVERIFY(ranWhileOpening);
    QVERIFY(b.service.IsOpening());
    b.box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&b.box, " Wel");
    QCOMPARE(b.box.toPlainText(), QString("Zorbix has errrors. Wel"));
    QVERIFY(!b.service.IsOpen());
    QCOMPARE(Underlined(b.box), QStringList{});
    QTRY_VERIFY_WITH_TIMEOUT(b.service.IsOpen(), 60000);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(Underlined(b.box), (QStringList{"errrors", "Wel"}));
    QCOMPARE(b.service.Misspellings(quillon::test::UnknownWord(199999) + " and " +
                                        quillon::test::UnknownWord(7) + " qzzzzzzz",
                                    {}),
             (QList<TextRange>{{15, 8}}));
}

void TestSpellingUi::menuSuggestionReplacesAsOneEdit() {
    Box b(dir_->path());
    b.SetReport("The teachr was pleased.");
    std::unique_ptr<QMenu> standard(b.box.createStandardContextMenu());
    QVERIFY(!b.menu.MenuAt(PositionOf(b.box, "pleased")));
    QVERIFY(!b.menu.MenuAt(0)); // before "The"

    std::unique_ptr<QMenu> menu = b.menu.MenuAt(PositionOf(b.box, "teachr"));
    QVERIFY(menu);
    const QStringList texts = Texts(menu->actions());
    const QStringList suggestions = b.service.Suggest("teachr");
    QVERIFY(!suggestions.isEmpty());
    QVERIFY(suggestions.size() <= 8);
    QVERIFY(suggestions.contains("teacher"));
    // Suggestions, our two actions, then the box's own menu unchanged.
    QCOMPARE(texts.mid(0, suggestions.size()), suggestions);
    QCOMPARE(texts.mid(suggestions.size(), 3), (QStringList{"Add to Dictionary", "Ignore", "---"}));
    QCOMPARE(texts.mid(suggestions.size() + 3), Texts(standard->actions()));

    // The end of the word counts as the word: a click on its last letter's right half.
    QVERIFY(b.menu.MenuAt(PositionOf(b.box, "teachr") - 1 + 6));

    QVERIFY(!b.box.document()->isUndoAvailable());
    ActionNamed(*menu, "teacher")->trigger();
    QCOMPARE(b.box.toPlainText(), QStringLiteral("The teacher was pleased."));
    QCOMPARE(Underlined(b.box), QStringList{});
    b.box.undo();
    QCOMPARE(b.box.toPlainText(), QStringLiteral("The teachr was pleased."));
    QVERIFY(!b.box.document()->isUndoAvailable()); // one step
    QCOMPARE(Underlined(b.box), (QStringList{"teachr"}));
}

void TestSpellingUi::menuAddAndIgnore_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("knownAfterRestart");
    QTest::newRow("add") << "Add to Dictionary" << true;
    QTest::newRow("ignore") << "Ignore" << false;
}

void TestSpellingUi::menuAddAndIgnore() {
    QFETCH(QString, action);
    QFETCH(bool, knownAfterRestart);
    const QString report = "Quillonary here, Quillonary there, and a teachr.";
    {
        Box b(dir_->path());
        b.SetReport(report);
        QCOMPARE(Underlined(b.box), (QStringList{"Quillonary", "Quillonary", "teachr"}));
        std::unique_ptr<QMenu> menu = b.menu.MenuAt(PositionOf(b.box, "Quillonary", 5));
        QVERIFY(menu);
        ActionNamed(*menu, action)->trigger();
        // Every use of the word, not just the one clicked.
        QCOMPARE(Underlined(b.box), (QStringList{"teachr"}));
        QCOMPARE(b.box.toPlainText(), report);
    }
    const QString list = dir_->filePath("personal_words.txt");
    QCOMPARE(ReadAll(list), knownAfterRestart ? QByteArray("Quillonary\n") : QByteArray());

    Box again(dir_->path());
    again.SetReport(report);
    QCOMPARE(Underlined(again.box), knownAfterRestart
                                        ? QStringList{"teachr"}
                                        : QStringList({"Quillonary", "Quillonary", "teachr"}));
}

void TestSpellingUi::menuFromRightClickAndMenuKey_data() {
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("right-click") << false;
    QTest::newRow("menu key") << true;
}

// The real events: the spelling menu on an underlined word, the box's own everywhere else.
void TestSpellingUi::menuFromRightClickAndMenuKey() {
    QFETCH(bool, keyboard);
    Box b(dir_->path());
    b.SetReport("Well done on a teachr.");
    b.box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.box));
    std::unique_ptr<QMenu> standard(b.box.createStandardContextMenu());

    const auto openMenuAt = [&](int position) {
        QTextCursor c = b.box.textCursor();
        c.setPosition(position);
        const QPoint inViewport = b.box.cursorRect(c).center();
        if (keyboard) {
            b.box.setTextCursor(c);
            QContextMenuEvent e(QContextMenuEvent::Keyboard,
                                b.box.viewport()->mapTo(&b.box, inViewport),
                                b.box.viewport()->mapToGlobal(inViewport));
            QApplication::sendEvent(&b.box, &e);
        } else {
            QContextMenuEvent e(QContextMenuEvent::Mouse, inViewport,
                                b.box.viewport()->mapToGlobal(inViewport));
            QApplication::sendEvent(b.box.viewport(), &e);
        }
        QMenu* menu = OpenPopup();
        return menu;
    };

    QMenu* own = openMenuAt(PositionOf(b.box, "done"));
    QVERIFY(own);
    QCOMPARE(Texts(own->actions()), Texts(standard->actions()));
    own->close();
    QTRY_VERIFY(!OpenPopup());

    QMenu* spelling = openMenuAt(PositionOf(b.box, "teachr"));
    QVERIFY(spelling);
    QVERIFY(Texts(spelling->actions()).contains("Add to Dictionary"));
    ActionNamed(*spelling, "teacher")->trigger();
    spelling->close();
    QCOMPARE(b.box.toPlainText(), QStringLiteral("Well done on a teacher."));
}

// Change, Ignore and Add in turn, each moving on to the next word; the changes are edits of the
// box that Undo takes back one by one.
void TestSpellingUi::checkDialogSteps() {
    Box b(dir_->path());
    b.highlighter.SetNames({"Zyxa"});
    const QString report =
        "Zyxa has workd hard. She will recieve a prize\nfor her efort and her workd.";
    b.SetReport(report);
    ScriptedPrompts prompts;
    QStringList seen;
    prompts.Push(ScriptedPrompts::ModalAction([&](QDialog* d) {
        auto* dialog = qobject_cast<CheckSpellingDialog*>(d);
        auto* context = d->findChild<QTextEdit*>("ContextBox");
        auto* changeTo = d->findChild<QLineEdit*>("ChangeTo");
        auto* suggestions = d->findChild<QListWidget*>("Suggestions");
        const auto click = [d](const char* name) {
            QTest::mouseClick(d->findChild<QPushButton*>(name), Qt::LeftButton);
        };
        // The first word, in its sentence, with the dictionary's best guess ready.
        seen << dialog->Word();
        if (context->toPlainText() != "Zyxa has workd hard. She will recieve a prize")
            return -1;
        if (b.box.textCursor().selectedText() != "workd" || suggestions->count() == 0 ||
            changeTo->text() != suggestions->item(0)->text())
            return -2;
        changeTo->setText("worked");
        click("ChangeButton");
        seen << dialog->Word();
        click("IgnoreButton");
        seen << dialog->Word();
        suggestions->setCurrentRow(suggestions->count() - 1); // the choice fills the line
        if (changeTo->text() != suggestions->item(suggestions->count() - 1)->text())
            return -3;
        click("AddButton");
        seen << dialog->Word();
        changeTo->setText("work");
        click("ChangeButton"); // the last: the dialog ends
        return d->result();
    }));
    CheckSpellingDialog::Run(&b.box, b.service, {"Zyxa"}, prompts, nullptr);
    QVERIFY(prompts.AllAnswersUsed());
    QCOMPARE(seen, (QStringList{"workd", "recieve", "efort", "workd"}));
    QCOMPARE(prompts.Texts("message"), QStringList{"The spelling check is complete."});
    const QString changed =
        "Zyxa has worked hard. She will recieve a prize\nfor her efort and her work.";
    QCOMPARE(b.box.toPlainText(), changed);
    QCOMPARE(ReadAll(dir_->filePath("personal_words.txt")), QByteArray("efort\n"));
    // Ignored and added words are no longer marked in the box either.
    QCOMPARE(Underlined(b.box), QStringList{});

    b.box.undo();
    QCOMPARE(
        b.box.toPlainText(),
        QString("Zyxa has worked hard. She will recieve a prize\nfor her efort and her workd."));
    b.box.undo();
    QCOMPARE(b.box.toPlainText(), report);
    QVERIFY(!b.box.document()->isUndoAvailable());
}

void TestSpellingUi::checkDialogCloseAndNothingFound() {
    Box b(dir_->path());
    b.SetReport("Sam has workd hard and will recieve a prize.");
    ScriptedPrompts prompts;
    prompts.Push(ScriptedPrompts::ModalAction([](QDialog* d) {
        d->findChild<QLineEdit*>("ChangeTo")->setText("worked");
        QTest::mouseClick(d->findChild<QPushButton*>("ChangeButton"), Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
        return d->result();
    }));
    CheckSpellingDialog::Run(&b.box, b.service, {"Sam"}, prompts, nullptr);
    QVERIFY(prompts.AllAnswersUsed());
    QCOMPARE(prompts.Texts("message"), QStringList{});
    QCOMPARE(b.box.toPlainText(), QStringLiteral("Sam has worked hard and will recieve a prize."));

    // Only names and known words: a message and no dialog.
    b.SetReport("Sam has worked hard.");
    CheckSpellingDialog::Run(&b.box, b.service, {"Sam"}, prompts, nullptr);
    QCOMPARE(prompts.Texts("message"), QStringList{"No spelling mistakes found."});
    QCOMPARE(prompts.Texts("modal").size(), 1);
}

void TestSpellingUi::bankWindow() {
    Box b(dir_->path());
    const QByteArray bytes = ReadAll(QUILLON_TEST_DATA "/spelling_bank.txt");
    QVERIFY(!bytes.isEmpty());
    BankCheckWindow window(bytes, "spelling_bank.txt", b.service, ShortcutTable::Defaults());
    QTRY_VERIFY(!window.Checking());
    const QStringList expected{
        R"(Line 3, section 1 "Effort": unknown word "evry")",
        R"(Line 4, section 1 "Effort": unknown word "orgnised")",
        R"(Line 7, section 2 "Behavour": unknown word "Behavour")",
        R"(Line 8, section 2 "Behavour": unknown word "helpfull")",
        R"(Line 10, section 3: the section has no title)",
        R"(Line 17, section 4 "Homework": the last section has no closing " line, so this line is not read)",
    };
    QCOMPARE(window.Entries(), expected);
    auto* list = window.findChild<QListWidget*>("EntryList");
    QCOMPARE(list->count(), expected.size());
    QCOMPARE(list->item(5)->text(), expected[5]);
    auto* summary = window.findChild<QLabel*>("Summary");
    QCOMPARE(summary->text(), QStringLiteral("4 unknown words, 2 problems with the layout."));
    QCOMPARE(summary->textFormat(), Qt::PlainText);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::clipboard()->clear();
    list->setFocus();
    list->item(4)->setSelected(true);
    list->item(1)->setSelected(true);
    QTest::keySequence(list, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), expected[1] + "\n" + expected[4] + "\n");

    QTest::mouseClick(window.findChild<QPushButton*>("CopyAllButton"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), expected.join("\n") + "\n");
}

// A downloaded bank may hold anything: its text is shown as written.
void TestSpellingUi::bankWindowShowsMarkupAsText() {
    Box b(dir_->path());
    BankCheckWindow window("<b>Efort</b>\n# is <i>grate</i>.\n\"\n", "<h1>bank</h1>", b.service,
                           ShortcutTable::Defaults());
    QTRY_VERIFY(!window.Checking());
    QCOMPARE(window.Entries(),
             QStringList{R"(Line 1, section 1 "<b>Efort</b>": unknown word "Efort")"});
    QCOMPARE(window.findChild<QListWidget*>("EntryList")->item(0)->text(), window.Entries()[0]);
    QVERIFY(window.windowTitle().contains("<h1>bank</h1>"));
}

// The check runs on another thread: the window is built and shown before anything is found,
// its entries come in batches as the lines are checked, and the list ends as the one-pass
// check gives it, in the bank's order.
void TestSpellingUi::bankCheckedOnAnotherThread() {
    Box b(dir_->path());
    QVERIFY(b.service.Open());
    const QByteArray bytes = BigBank(30000);
    BankCheckWindow window(bytes, "big.txt", b.service, ShortcutTable::Defaults());
    QVERIFY(window.Checking());
    QCOMPARE(window.Entries(), QStringList{});
    auto* progress = window.findChild<QProgressBar*>("CheckProgress");
    auto* cancel = window.findChild<QPushButton*>("CancelButton");
    auto* summary = window.findChild<QLabel*>("Summary");
    window.show();
    // Shown before the check has run far: it says it is checking.
    QVERIFY(progress->isVisibleTo(&window));
    QVERIFY(cancel->isVisibleTo(&window));
    QCOMPARE(summary->text(), QString("Checking..."));
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    struct Seen {
        int line;
        qsizetype entries;
        QString summary;
    };
    QList<Seen> seen;
    connect(progress, &QProgressBar::valueChanged, &window, [&](int line) {
        seen.append({line, window.Entries().size(), summary->text()});
    });
    QSignalSpy ended(&window, &BankCheckWindow::checkEnded);
    QVERIFY(ended.wait(120000));
    QVERIFY(!window.Checking());

    const QStringList all = Formatted(CheckCommentBank(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        b.service.SharedSpeller().get(), ShortcutTable::Defaults()));
    // A word every hundred lines; the long line, its run of x and its misspelt word; the end.
    QCOMPARE(all.size(), 304);
    QCOMPARE(window.Entries(), all);
    QCOMPARE(window.findChild<QListWidget*>("EntryList")->count(), all.size());
    // Shown as they came: lines and entries grew together, each step told in the summary.
    QVERIFY2(seen.size() >= 10, qPrintable(QString::number(seen.size())));
    for (qsizetype i = 1; i < seen.size(); ++i) {
        QVERIFY(seen[i].line > seen[i - 1].line);
        QVERIFY(seen[i].entries > seen[i - 1].entries);
    }
    QVERIFY(seen.first().entries > 0 && seen.first().entries < all.size());
    QVERIFY2(seen.first().summary.startsWith(
                 QString("Checking line %1 of ").arg(QLocale().toString(seen.first().line))),
             qPrintable(seen.first().summary));
    QCOMPARE(summary->text(), QString("302 unknown words, 2 problems with the layout."));
    QVERIFY(!progress->isVisible());
    QVERIFY(!cancel->isVisible());
}

// Cancel stops the check where it has got to: what was found stays, the summary says where it
// stopped, and nothing more comes.
void TestSpellingUi::bankCheckCancelled() {
    Box b(dir_->path());
    QVERIFY(b.service.Open());
    const QByteArray bytes = BigBank(300000, true);
    BankCheckWindow window(bytes, "big.txt", b.service, ShortcutTable::Defaults());
    window.show();
    auto* list = window.findChild<QListWidget*>("EntryList");
    QTRY_VERIFY_WITH_TIMEOUT(list->count() > 0, 60000);
    QTest::mouseClick(window.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    QTRY_VERIFY(!window.Checking());
    const QStringList found = window.Entries();
    const QString summary = window.findChild<QLabel*>("Summary")->text();
    QVERIFY2(summary.startsWith("Cancelled at line ") && summary.contains(" unknown words"),
             qPrintable(summary));
    QVERIFY2(found.size() < 300000, qPrintable(summary));
    QCOMPARE(list->count(), found.size());
    for (qsizetype i = 0; i < found.size(); ++i)
        QVERIFY(found[i].contains(QString("unknown word \"qz")));
    QVERIFY(!window.findChild<QPushButton*>("CancelButton")->isVisible());
    QTest::qWait(50);
    QCOMPARE(window.Entries(), found);
}

// Closing the window while the check runs stops it; the window goes at once and nothing it
// was sent arrives after it.
void TestSpellingUi::bankCheckWindowClosedWhileChecking() {
    Box b(dir_->path());
    QVERIFY(b.service.Open());
    const QByteArray bytes = BigBank(300000, true);
    {
        BankCheckWindow window(bytes, "big.txt", b.service, ShortcutTable::Defaults());
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!window.Entries().isEmpty(), 60000);
        QTest::mouseClick(window.findChild<QPushButton*>("CloseButton"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QTRY_VERIFY(!window.Checking());
    }
    {
        // Gone before it found anything, and again while its dictionary is still opening.
        auto* window = new BankCheckWindow(bytes, "big.txt", b.service, ShortcutTable::Defaults());
        delete window;
        Box opening(dir_->path());
        window = new BankCheckWindow(bytes, "big.txt", opening.service, ShortcutTable::Defaults());
        QVERIFY(opening.service.IsOpening());
        window->reject();
        QVERIFY(!window->Checking());
        QCOMPARE(window->findChild<QLabel*>("Summary")->text(),
                 QString("Cancelled before any line was checked."));
        delete window;
    }
    QCoreApplication::processEvents();
    // The speller the checks shared is still the service's, and still answers.
    QCOMPARE(b.service.Misspellings("Some errrors.", {}), (QList<TextRange>{{5, 7}}));
}

void TestSpellingUi::unusableDictionary_data() {
    QTest::addColumn<QString>("setup"); // what the dictionary folder holds
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("status");
    QTest::newRow("no dictionary") << "none"
                                   << ""
                                   << "Spelling is not checked: no dictionary is installed";
    QTest::newRow("chosen language missing")
        << "latin"
        << "fr_FR"
        << "Spelling is not checked: the fr_FR dictionary is not installed";
    QTest::newRow("dictionary unreadable")
        << "broken"
        << ""
        << "Spelling is not checked: Not a Hunspell dictionary: %1/en_GB.dic";
}

// Checking is off, one status line is given, and no box is shown by anything that checks.
void TestSpellingUi::unusableDictionary() {
    QFETCH(QString, setup);
    QFETCH(QString, language);
    QFETCH(QString, status);
    const QString folder = dir_->filePath("dictionaries");
    QVERIFY(QDir().mkpath(folder));
    if (setup == "latin") {
        QFile::copy(QUILLON_TEST_DATA "/latin1/xx_LATIN.aff", folder + "/xx_LATIN.aff");
        QFile::copy(QUILLON_TEST_DATA "/latin1/xx_LATIN.dic", folder + "/xx_LATIN.dic");
    } else if (setup == "broken") {
        WriteAll(folder + "/en_GB.aff", "SET UTF-8\n");
        WriteAll(folder + "/en_GB.dic", "");
    }
    if (!language.isEmpty()) {
        QSettings ini(dir_->filePath("quillon.ini"), QSettings::IniFormat);
        ini.setValue("spelling/language", language);
    }
    status = status.arg(folder);

    Box b(dir_->path(), folder);
    QSignalSpy messages(&b.service, &SpellingService::statusMessage);
    QSignalSpy switched(&b.service, &SpellingService::checkAsYouTypeChanged);
    b.box.setPlainText("Some errrors.");
    b.box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b.box));
    QCoreApplication::processEvents();
    QVERIFY(!b.service.Open());
    QVERIFY(!b.service.Open());
    b.service.OpenLater();
    QCoreApplication::processEvents();

    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), status);
    QCOMPARE(b.service.StatusText(), status);
    QVERIFY(!b.service.Available());
    QVERIFY(!b.service.CheckAsYouType());
    QVERIFY(b.service.CheckAsYouTypePreference()); // the preference is kept for later
    QVERIFY(!b.highlighter.Enabled());
    QCOMPARE(switched.count(), setup == "broken" ? 1 : 0); // found out only on opening
    QCOMPARE(Underlined(b.box), QStringList{});
    QVERIFY(!b.menu.MenuAt(PositionOf(b.box, "errrors")));
    QVERIFY(b.service.Suggest("errrors").isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox*>(w));

    // The layout of a bank is still checked, and the window says why words were not.
    BankCheckWindow bank("T\nerrrors\n\"\n\n", QString(), b.service, ShortcutTable::Defaults());
    QTRY_VERIFY(!bank.Checking());
    QCOMPARE(bank.Entries(), QStringList{});
    QCOMPARE(bank.findChild<QLabel*>("Summary")->text(), "No problems with the layout.\n" + status);

    // Asked for by name, the check says why in a plain message.
    ScriptedPrompts prompts;
    CheckSpellingDialog::Run(&b.box, b.service, {}, prompts, nullptr);
    QCOMPARE(prompts.Texts("message"), QStringList{status});
    QCOMPARE(prompts.Texts("error"), QStringList{});
}

// The teacher's own list is read or written wrongly: checking goes on, the word added is known
// for the session, and the failure is told (a status line, or the window's error box).
void TestSpellingUi::personalListUnusable() {
    const QString file = dir_->filePath("file");
    WriteAll(file, "x");
    {
        Preferences ini(
            std::make_unique<QSettings>(dir_->filePath("quillon.ini"), QSettings::IniFormat));
        SpellingService service(ini, kSystemDictionaryFolder, file + "/words.txt");
        QStringList errors;
        service.errorHandler = [&](const std::exception& e) { errors << e.what(); };
        QVERIFY(service.Open());
        QCOMPARE(service.StatusText(), QString());
        QVERIFY(!service.Misspellings("Quillonary", {}).isEmpty());
        service.Add("Quillonary");
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(file), qPrintable(errors[0]));
        QVERIFY(service.Misspellings("Quillonary", {}).isEmpty());

        service.errorHandler = nullptr; // then the caller's own handler gets it
        QVERIFY_THROWS_EXCEPTION(std::exception, service.Add("Quillonarie"));
        QVERIFY(service.Misspellings("Quillonarie", {}).isEmpty());
    }
    const QString folder = dir_->filePath("folder");
    QVERIFY(QDir().mkdir(folder));
    Preferences ini(
        std::make_unique<QSettings>(dir_->filePath("quillon.ini"), QSettings::IniFormat));
    SpellingService service(ini, kSystemDictionaryFolder, folder);
    QSignalSpy messages(&service, &SpellingService::statusMessage);
    QVERIFY(service.Open());
    QVERIFY(service.CheckAsYouType());
    QCOMPARE(messages.count(), 1);
    QVERIFY2(service.StatusText().startsWith("The personal word list cannot be read: "),
             qPrintable(service.StatusText()));
    QCOMPARE(service.Misspellings("A teachr.", {}), (QList<TextRange>{{2, 6}}));
}

void TestSpellingUi::languageAndPreferenceKept() {
    const QString folder = dir_->filePath("dictionaries");
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"xx_LATIN.aff", "xx_LATIN.dic"})
        QVERIFY(QFile::copy(QString(QUILLON_TEST_DATA "/latin1/") + name, folder + "/" + name));
    for (const char* name : {"en_GB.aff", "en_GB.dic"})
        QVERIFY(QFile::copy(QString("/usr/share/hunspell/") + name, folder + "/" + name));
    {
        Box b(dir_->path(), folder);
        QCOMPARE(b.service.Languages(), (QStringList{"en_GB", "xx_LATIN"}));
        QCOMPARE(b.service.Language(), QStringLiteral("en_GB"));
        QVERIFY(b.service.CheckAsYouType());
        b.SetReport(QString::fromUtf8("Teacher café cafe"));
        QCOMPARE(Underlined(b.box), QStringList{});
        b.service.SetLanguage("xx_LATIN");
        QCOMPARE(b.service.StatusText(), QString());
        QTRY_COMPARE(Underlined(b.box), (QStringList{"cafe"}));
        b.service.SetCheckAsYouType(false);
    }
    QSettings ini(dir_->filePath("quillon.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value("spelling/language").toString(), QStringLiteral("xx_LATIN"));
    QCOMPARE(ini.value("spelling/check_as_you_type").toBool(), false);

    Box b(dir_->path(), folder);
    QCOMPARE(b.service.Language(), QStringLiteral("xx_LATIN"));
    QVERIFY(!b.service.CheckAsYouType());
    QVERIFY(!b.highlighter.Enabled());
}

void TestSpellingUi::handEditedPreferenceAgrees_data() {
    QTest::addColumn<QByteArray>("file"); // quillon.ini as the teacher left it
    QTest::addColumn<bool>("checking");
    QTest::addColumn<QString>("language");
    const auto value = [](const char* text) {
        return QByteArray("[spelling]\ncheck_as_you_type=") + text + "\n";
    };
    for (const char* off : {"no", "false", "0", "off", "No", " OFF ", "FALSE"})
        QTest::addRow("off: %s", off) << value(off) << false << "en_GB";
    for (const char* on : {"yes", "true", "1", "on", "YES", " True "})
        QTest::addRow("on: %s", on) << value(on) << true << "en_GB";
    // Anything else keeps the default (on), in the dialog and in the box alike.
    for (const char* junk : {"junk", "", "2", "nope", "no, thanks", "\"no\"x", "-1"})
        QTest::addRow("junk: %s", junk) << value(junk) << true << "en_GB";
    QTest::newRow("no key") << QByteArray("[spelling]\n") << true << "en_GB";
    QTest::newRow("no file") << QByteArray() << true << "en_GB";
    QTest::newRow("language with blanks, checking off")
        << QByteArray("[spelling]\nlanguage=\"  xx_LATIN \"\ncheck_as_you_type=Off\n") << false
        << "xx_LATIN";
}

// What the Preferences dialog shows of a hand-edited quillon.ini is what the report box does.
void TestSpellingUi::handEditedPreferenceAgrees() {
    QFETCH(QByteArray, file);
    QFETCH(bool, checking);
    QFETCH(QString, language);
    const QString folder = dir_->filePath("dictionaries");
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"xx_LATIN.aff", "xx_LATIN.dic"})
        QVERIFY(QFile::copy(QString(QUILLON_TEST_DATA "/latin1/") + name, folder + "/" + name));
    for (const char* name : {"en_GB.aff", "en_GB.dic"})
        QVERIFY(QFile::copy(QString("/usr/share/hunspell/") + name, folder + "/" + name));
    if (!file.isEmpty())
        WriteAll(dir_->filePath("quillon.ini"), file);

    Box b(dir_->path(), folder);
    PreferencesDialog dialog(b.ini, FindDictionaries(folder.toStdString()), nullptr);
    QCOMPARE(dialog.CheckAsYouTypeBox->isChecked(), checking);
    QCOMPARE(dialog.LanguageBox->currentText(), language);
    QCOMPARE(b.service.CheckAsYouTypePreference(), checking);
    QCOMPARE(b.service.CheckAsYouType(), checking);
    QCOMPARE(b.service.Language(), language);
    QCOMPARE(b.highlighter.Enabled(), checking);
    b.SetReport("Some errrors.");
    QCOMPARE(Underlined(b.box), checking ? QStringList{"errrors"} : QStringList{});
}

QUILLON_GUI_TEST_MAIN(TestSpellingUi)
#include "test_spelling_ui.moc"
