// The preferences kept in quillon.ini and the dialog that edits them.
#include "common/io_error.h"
#include "common/preferences.h"
#include "common/quillon_ini.h"
#include "settings/preferences_dialog.h"
#include "support/files.h"
#include "support/gui_test_main.h"
#include "support/modal.h"
#include "support/scripted_prompts.h"
#include "widgets/bitbtn.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace quillon;
using quillon::test::ReadAll;
using quillon::test::WriteAll;

namespace {

// Every value differs from its default.
PreferenceChoices Custom() {
    PreferenceChoices p;
    p.offerThey = true;
    // The blanks around xe and the empty third word are deliberate: words must come back from the
    // file just as they were set, neither trimmed nor replaced by a default.
    p.theyWords = {"xyr", " xe ", ""};
    p.lengthLimit = 1500;
    p.lengthUnit = LengthUnit::Words;
    p.nameCheck = false;
    p.alikeThreshold = 70;
    p.checkAsYouType = false;
    p.spellingLanguage = QStringLiteral("de_DE");
    return p;
}

// German stands first on purpose. When the dialog picks en_GB for want of a stored choice, that
// cannot come from simply taking the first entry.
std::vector<Dictionary> TwoDictionaries() {
    return {{"de_DE", "/d/de_DE.aff", "/d/de_DE.dic"}, {"en_GB", "/d/en_GB.aff", "/d/en_GB.dic"}};
}

// A click on the box itself: the row is wider than the part that takes clicks.
void Tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Wraps steps on the open dialog as one answer for ScriptedPrompts. The scripts below end by
// closing the dialog themselves, with OK, Cancel or Esc.
ScriptedPrompts::ModalAction Steps(std::function<void(PreferencesDialog*)> steps) {
    return quillon::test::Modal<PreferencesDialog>(std::move(steps));
}

// The order of the members matters. They are initialised from top to bottom, so the folder exists
// before the path is built and the path before the preferences are opened; they are destroyed in
// reverse, so the preferences go before their folder is removed.
struct IniFixture {
    QTemporaryDir dir;
    QString settingsPath = dir.filePath(QStringLiteral("qbk.cfg"));
    std::unique_ptr<Preferences> ini = Preferences::Beside(settingsPath);

    QString IniPath() const { return IniPathBeside(settingsPath); }
    // Every choice set, and on disk.
    void Write(const PreferenceChoices& p) {
        ini->SetChoices(p);
        ini->Save();
    }
    // What a later run of the program reads.
    PreferenceChoices Reread() const { return Preferences::Beside(settingsPath)->Choices(); }
};

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT
  private slots:
    // The first group of slots works on the preferences and their file alone, the second drives
    // the dialog on top of them.
    void defaults();
    void roundTrip();
    void fileGroupedByFeature();
    void readsHandEdits_data();
    void readsHandEdits();
    void staleLockCleared_data();
    void staleLockCleared();
    void changesAreTold();

    void dialogShowsTheFile();
    void okSavesEverything();
    void cancelLeavesAll();
    void theyWordsFollowTheBox();
    void likenessCheckOffAndOn();
    void wordsStayOnOneLine();
    void noDictionary();
    void dictionaries();
    void fileNotWritable();
};

// The defaults are spelled out one by one, then compared with PreferenceChoices(), so that an
// empty file and a fresh struct cannot drift apart.
void TestPreferences::defaults() {
    IniFixture f;
    const PreferenceChoices p = f.ini->Choices();
    QCOMPARE(p.offerThey, false);
    QCOMPARE(p.theyWords, TheyWords{});
    QCOMPARE(p.theyWords.their, std::string("their"));
    QCOMPARE(p.lengthLimit, 0);
    QCOMPARE(p.lengthUnit, LengthUnit::Characters);
    QCOMPARE(p.nameCheck, true);
    QCOMPARE(p.alikeThreshold, 85);
    QCOMPARE(p.checkAsYouType, true);
    QVERIFY(p.spellingLanguage.isEmpty());
    QVERIFY(p == PreferenceChoices());
    QVERIFY(!QFile::exists(f.IniPath())); // reading writes nothing
}

void TestPreferences::roundTrip() {
    IniFixture f;
    f.Write(Custom());
    QVERIFY(f.Reread() == Custom());
    // Saved again over the custom values, the defaults come back.
    f.Write(PreferenceChoices());
    QVERIFY(f.Reread() == PreferenceChoices());
}

// The names and spellings of the keys are checked in the raw text, since a round trip alone would
// still pass if a key were renamed on both sides, and existing files would then lose that setting.
void TestPreferences::fileGroupedByFeature() {
    IniFixture f;
    f.Write(Custom());
    const QByteArray text = ReadAll(f.IniPath());
    QVERIFY2(text.contains("[composing]"), text.constData());
    QVERIFY(text.contains("[spelling]"));
    for (const char* line :
         {"offer_they=true", "their_word=xyr", "length_limit=1500", "length_unit=words",
          "name_check=false", "alike_threshold=70", "check_as_you_type=false", "language=de_DE"})
        QVERIFY2(text.contains(line), line);
    // Nothing goes into the 25-line file.
    QVERIFY(!QFile::exists(f.settingsPath));
}

// The column "what" picks the field that readsHandEdits() turns into text; "both" stands for
// offerThey and nameCheck together, in that order.
void TestPreferences::readsHandEdits_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("what"); // the field looked at
    QTest::addColumn<QString>("value");

    QTest::newRow("limit not a number") << QByteArray("[composing]\nlength_limit=abc\n") << "limit"
                                        << "0";
    QTest::newRow("negative limit") << QByteArray("[composing]\nlength_limit=-5\n") << "limit"
                                    << "0";
    // The number is beyond a 32-bit int, whose largest value is 2147483647. It must end at the
    // upper bound of 1000000, not at 0 like text that is no number.
    QTest::newRow("limit too large")
        << QByteArray("[composing]\nlength_limit=99999999999\n") << "limit"
        << "1000000";
    QTest::newRow("limit with blanks") << QByteArray("[composing]\nlength_limit= 250 \n") << "limit"
                                       << "250";
    QTest::newRow("unit in capitals") << QByteArray("[composing]\nlength_unit=WORDS\n") << "unit"
                                      << "words";
    QTest::newRow("unknown unit") << QByteArray("[composing]\nlength_unit=pages\n") << "unit"
                                  << "characters";
    QTest::newRow("yes") << QByteArray("[composing]\noffer_they=yes\n") << "they"
                         << "true";
    // The two defaults differ, false and true, so this row tells keeping the default from reading
    // every unknown word as no.
    QTest::newRow("not a yes or no keeps the default")
        << QByteArray("[composing]\noffer_they=maybe\nname_check=maybe\n") << "both"
        << "false true";
    QTest::newRow("no") << QByteArray("[composing]\nname_check=0\n") << "both"
                        << "false false";
    // The file holds a backslash and an n inside quotes, which the ini format reads as a real line
    // break. The word must come back on one line, with a blank in its place.
    QTest::newRow("word with a line break")
        << QByteArray("[composing]\nthem_word=\"a\\nb\"\n") << "them"
        << "a b";
    QTest::newRow("empty word") << QByteArray("[composing]\nthem_word=\n") << "them"
                                << "";
    // QSettings splits an unquoted value at its commas into a list of strings, so the reader has
    // to join the parts again to get the word as it was typed.
    QTest::newRow("word with a comma, unquoted")
        << QByteArray("[composing]\nthem_word=him, her\n") << "them"
        << "him, her";
    QTest::newRow("yes and no in any case, with blanks")
        << QByteArray("[composing]\noffer_they= ON \nname_check=No\n") << "both"
        << "true false";
    // The comma makes this a list too. It must give neither 1, its first part, nor 1500.
    QTest::newRow("limit with commas is not a number")
        << QByteArray("[composing]\nlength_limit=1,500\n") << "limit"
        << "0";
    QTest::newRow("likeness not a number keeps the default")
        << QByteArray("[composing]\nalike_threshold=high\n") << "alike"
        << "85";
    QTest::newRow("likeness 0 is off") << QByteArray("[composing]\nalike_threshold=0\n") << "alike"
                                       << "0";
    QTest::newRow("negative likeness is off")
        << QByteArray("[composing]\nalike_threshold=-3\n") << "alike"
        << "0";
    // Too low a number still asks for the check, so 30 is raised to 50; only 0 and below turn it
    // off.
    QTest::newRow("likeness below the least asks at the least")
        << QByteArray("[composing]\nalike_threshold=30\n") << "alike"
        << "50";
    QTest::newRow("likeness above 100")
        << QByteArray("[composing]\nalike_threshold=150\n") << "alike"
        << "100";
    QTest::newRow("likeness with blanks")
        << QByteArray("[composing]\nalike_threshold= 90 \n") << "alike"
        << "90";
}

void TestPreferences::readsHandEdits() {
    QFETCH(QByteArray, file);
    QFETCH(QString, what);
    QFETCH(QString, value);
    // The fixture opened its own preferences before the file was there, so the text is written
    // first and then read through a new object by Reread().
    IniFixture f;
    QVERIFY(WriteAll(f.IniPath(), file));
    const PreferenceChoices p = f.Reread();
    QString got;
    // A value of "what" that is not listed falls through to the last branch and is compared with
    // the word for them, so a new kind of row needs its own branch here.
    if (what == QLatin1String("limit"))
        got = QString::number(p.lengthLimit);
    else if (what == QLatin1String("unit"))
        got = p.lengthUnit == LengthUnit::Words ? QStringLiteral("words")
                                                : QStringLiteral("characters");
    else if (what == QLatin1String("they"))
        got = p.offerThey ? QStringLiteral("true") : QStringLiteral("false");
    else if (what == QLatin1String("alike"))
        got = QString::number(p.alikeThreshold);
    else if (what == QLatin1String("both"))
        got = QStringLiteral("%1 %2").arg(p.offerThey ? "true" : "false",
                                          p.nameCheck ? "true" : "false");
    else
        got = QString::fromStdString(p.theyWords.them);
    QCOMPARE(got, value);
}

// The column "owner" is a key word that staleLockCleared() turns into the content of the lock
// file; "cleared" says whether opening the preferences must remove it.
void TestPreferences::staleLockCleared_data() {
    QTest::addColumn<QString>("owner"); // whose number the lock file holds
    QTest::addColumn<bool>("cleared");
    QTest::newRow("this process (a killed run's number given again)") << "self" << true;
    QTest::newRow("a process that has ended") << "ended" << true;
    QTest::newRow("another machine") << "elsewhere" << true;
    QTest::newRow("unreadable") << "garbage" << true;
    QTest::newRow("empty (killed while writing it)") << "empty" << true;
    QTest::newRow("a running process of this machine") << "running" << false;
}

// A lock left beside quillon.ini by a killed run is cleared before the file is opened, so the
// first write does not wait half a minute for it; one a running process holds is kept.
void TestPreferences::staleLockCleared() {
    QFETCH(QString, owner);
    QFETCH(bool, cleared);
    // The fixture opens the preferences once before any lock exists. The opening that is tested
    // comes later, when they are replaced.
    IniFixture f;
    const QString lock = f.IniPath() + ".lock";
    QProcess other;
    qint64 pid = QCoreApplication::applicationPid();
    if (owner == "ended" || owner == "running") {
        // Sleep 0 ends at once and leaves a number that belonged to a real process; sleep 60 is
        // still running when the lock is looked at. Both need a sleep command on the path.
        other.start("sleep", {owner == "ended" ? "0" : "60"});
        QVERIFY(other.waitForStarted());
        // The number has to be taken before waiting for the end, because QProcess gives 0 once the
        // process is no longer running.
        pid = other.processId();
        if (owner == "ended")
            QVERIFY(other.waitForFinished());
    }
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // The lock holds one item to a line: process number, program name, host and machine id. For
    // "self" the number is that of this very test, which is running, and the lock must go all the
    // same.
    QByteArray text =
        QByteArray::number(pid) + "\nquillon\n" + host + "\n" + QSysInfo::machineUniqueId() + "\n";
    // The process number is a live one of this machine, so only the host and the machine id show
    // that the lock came from elsewhere.
    if (owner == "elsewhere")
        text = QByteArray::number(pid) + "\nquillon\nanother-" + host + "\nffff\n";
    else if (owner == "garbage")
        text = "\x01\x02 not a lock";
    else if (owner == "empty")
        text.clear();
    QVERIFY(WriteAll(lock, text));

    // The lock is judged while the preferences are opened, so it must already lie on disk at this
    // point.
    f.ini = Preferences::Beside(f.settingsPath);
    QCOMPARE(QFile::exists(lock), !cleared);
    // Saving is tried only where the lock is gone; against the lock that is kept, the write would
    // have to wait for it.
    if (cleared) {
        f.ini->Set(keys::kNameCheck, false);
        f.ini->Save();
        QCOMPARE(f.Reread().nameCheck, false);
    }
    // Ends the long sleep and waits for it, so that no child process is left behind and the
    // QProcess is not destroyed while running.
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
}

// Whoever acts on a key learns of a change from the preferences themselves, once per change,
// and never of a value set again unchanged.
void TestPreferences::changesAreTold() {
    // The spy holds the key of each signal as its first argument, which lets the test check which
    // change was told as well as how many.
    IniFixture f;
    QSignalSpy changed(f.ini.get(), &Preferences::changed);
    // A key written for the first time is told even at its default: it is now in the file.
    f.ini->Set(keys::kNameCheck, true);
    QCOMPARE(changed.count(), 1);
    // Taking the entry out also empties the spy, so the next count starts from 0.
    QCOMPARE(changed.takeFirst().at(0).toString(), QStringLiteral("composing/name_check"));
    f.ini->Set(keys::kNameCheck, true);
    QCOMPARE(changed.count(), 0);
    // The comma inside the second path must not split it when the list is stored and read again.
    f.ini->Set(keys::kRecentBanks, QStringList{"/a/b.txt", "/c, d/e.txt"});
    QCOMPARE(f.ini->Get(keys::kRecentBanks), (QStringList{"/a/b.txt", "/c, d/e.txt"}));
    f.ini->Remove(keys::kRecentBanks);
    f.ini->Remove(keys::kRecentBanks);
    // One signal for setting the list and one for the first Remove make 2. The second Remove finds
    // no key and tells nothing.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(f.ini->Get(keys::kRecentBanks), QStringList());

    // The dialog's choices: only the keys whose value changed are told.
    f.Write(PreferenceChoices());
    // Writing the defaults may itself tell of keys that were not in the file before; those signals
    // are dropped so that only the next call is measured.
    changed.clear();
    PreferenceChoices p;
    p.lengthLimit = 900;
    p.lengthUnit = LengthUnit::Words;
    f.ini->SetChoices(p);
    QStringList keys;
    for (const QList<QVariant>& call : changed)
        keys << call.at(0).toString();
    // Two of the fields differ from the defaults just written, so two keys are told, in the order
    // shown. A change in the order in which SetChoices goes through the keys would show up here.
    QCOMPARE(keys, (QStringList{"composing/length_limit", "composing/length_unit"}));
    // No Save stands in between: a second Preferences on the same file already sees the new value.
    QCOMPARE(f.Reread().lengthLimit, 900);
    // Multi-line text and paths are kept as they are.
    f.ini->Set(keys::kClassListText, QStringLiteral("Amy, f\nBen, m"));
    f.ini->Set(keys::kClassListText, QStringLiteral("Amy, f\nBen, m"));
    f.ini->Set(keys::kLastReportLog, QStringLiteral("/r/log\n.txt"));
    f.ini->Save();
    // Read through a new object after the Save. A line break is kept here, even in a path, unlike
    // in the words for they, where it turns into a blank.
    auto again = Preferences::Beside(f.settingsPath);
    QCOMPARE(again->Get(keys::kClassListText), QStringLiteral("Amy, f\nBen, m"));
    QCOMPARE(again->Get(keys::kLastReportLog), QStringLiteral("/r/log\n.txt"));
}

void TestPreferences::dialogShowsTheFile() {
    IniFixture f;
    f.Write(Custom());
    // The constructor alone fills the controls; neither Fill nor Open is called before they are
    // looked at.
    PreferencesDialog dialog(*f.ini, TwoDictionaries(), nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("PreferencesDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    QVERIFY(dialog.OfferTheyBox->isChecked());
    QCOMPARE(dialog.TheirEdit->text(), QStringLiteral("xyr"));
    QCOMPARE(dialog.TheyEdit->text(), QStringLiteral(" xe "));
    QCOMPARE(dialog.ThemEdit->text(), QString());
    QCOMPARE(dialog.LengthLimitBox->value(), 1500);
    QCOMPARE(dialog.LengthUnitBox->currentText(), QStringLiteral("words"));
    QVERIFY(!dialog.NameCheckBox->isChecked());
    QVERIFY(!dialog.CheckAsYouTypeBox->isChecked());
    QCOMPARE(dialog.LanguageBox->currentText(), QStringLiteral("de_DE"));
    // The way back: what the controls hold must give the same choices, including the blanks around
    // xe and the empty word.
    QVERIFY(dialog.FromControls() == Custom());
    // Every setting has its line of explanation.
    for (const char* note : {"OfferTheyNote", "TheyWordsNote", "LengthLimitNote", "NameCheckNote",
                             "AlikeThresholdNote", "CheckAsYouTypeNote", "LanguageNote"}) {
        // The labels are found by object name, so renaming one in the dialog fails here, with the
        // missing name as the message. Plain text keeps Qt from taking anything in a note for
        // markup.
        auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(note));
        QVERIFY2(label && !label->text().isEmpty(), note);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(dialog.NameCheckBox->text(),
             QStringLiteral("Check names and pronouns before copying"));
    QCOMPARE(dialog.OfferTheyBox->text(), QStringLiteral("Offer they/them"));
    // QSpinBox shows this text instead of the number while the box stands at its minimum.
    QCOMPARE(dialog.LengthLimitBox->specialValueText(), QStringLiteral("None"));
    QCOMPARE(dialog.AlikeThresholdBox->value(), 70);
    QCOMPARE(dialog.AlikeThresholdBox->text(), QStringLiteral("70%"));
}

void TestPreferences::okSavesEverything() {
    IniFixture f;
    PreferencesDialog dialog(*f.ini, TwoDictionaries(), nullptr);
    QSignalSpy saved(&dialog, &PreferencesDialog::preferencesSaved);
    ScriptedPrompts prompts;
    // The script is queued first and runs once Open() shows the dialog. The they box is ticked
    // before the words are typed, because their fields are disabled until then and would take no
    // keys.
    prompts.Push(Steps([](PreferencesDialog* d) {
        Tick(d->OfferTheyBox);
        // Selecting first makes the typing replace the word already there; otherwise xyr would be
        // added to their.
        d->TheirEdit->selectAll();
        QTest::keyClicks(d->TheirEdit, QStringLiteral("xyr"));
        d->TheyEdit->selectAll();
        QTest::keyClicks(d->TheyEdit, QStringLiteral("xe"));
        d->ThemEdit->selectAll();
        QTest::keyClicks(d->ThemEdit, QStringLiteral("xem"));
        d->LengthLimitBox->setValue(1000);
        d->LengthUnitBox->setCurrentIndex(1);
        Tick(d->NameCheckBox);
        // In a spin box this selects the number without its percent sign, so typing 95 replaces
        // the 85.
        d->AlikeThresholdBox->selectAll();
        QTest::keyClicks(d->AlikeThresholdBox, QStringLiteral("95"));
        Tick(d->CheckAsYouTypeBox);
        d->LanguageBox->setCurrentText(QStringLiteral("de_DE"));
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    }));
    QVERIFY(dialog.Open(prompts));
    QVERIFY(prompts.AllAnswersUsed());
    // One title means that the dialog was shown once and no other modal came up on the way.
    QCOMPARE(prompts.Texts(QStringLiteral("modal")), QStringList{QStringLiteral("Preferences")});

    PreferenceChoices expected;
    expected.offerThey = true;
    expected.theyWords = {"xyr", "xe", "xem"};
    expected.lengthLimit = 1000;
    expected.lengthUnit = LengthUnit::Words;
    expected.nameCheck = false;
    expected.alikeThreshold = 95;
    expected.checkAsYouType = false;
    expected.spellingLanguage = QStringLiteral("de_DE");
    // Written to the file at once, not when the settings object goes.
    QVERIFY(f.Reread() == expected);
    // The file, Values() and the signal must all carry the same choices after OK.
    QVERIFY(dialog.Values() == expected);
    QCOMPARE(saved.count(), 1);
    QVERIFY(saved.at(0).at(0).value<PreferenceChoices>() == expected);
}

void TestPreferences::cancelLeavesAll() {
    IniFixture f;
    f.Write(Custom());
    const QByteArray before = ReadAll(f.IniPath());
    PreferencesDialog dialog(*f.ini, TwoDictionaries(), nullptr);
    QSignalSpy saved(&dialog, &PreferencesDialog::preferencesSaved);
    ScriptedPrompts prompts;
    // Starting from Custom() each of these steps alters a value, such as 1500 to 7 or 70 to 55, so
    // a choice that slipped through on Cancel would be noticed.
    auto changeAll = [](PreferencesDialog* d) {
        Tick(d->OfferTheyBox);
        d->TheirEdit->setText(QStringLiteral("changed"));
        d->LengthLimitBox->setValue(7);
        d->LengthUnitBox->setCurrentIndex(0);
        Tick(d->NameCheckBox);
        d->AlikeThresholdBox->setValue(55);
        Tick(d->CheckAsYouTypeBox);
        d->LanguageBox->setCurrentText(QStringLiteral("en_GB"));
    };
    // The scripts capture locals by reference, which holds because they run inside the Open()
    // calls further down.
    prompts.Push(Steps([&](PreferencesDialog* d) {
        changeAll(d);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    }));
    // Esc is a Cancel too.
    prompts.Push(Steps([&](PreferencesDialog* d) {
        // Opened again, it shows the file, not what was left in it.
        QVERIFY(d->FromControls() == Custom());
        changeAll(d);
        QTest::keyClick(d, Qt::Key_Escape);
    }));
    // The first call uses up the script that clicks Cancel, the second the one that presses Esc;
    // both must return false.
    QVERIFY(!dialog.Open(prompts));
    QVERIFY(!dialog.Open(prompts));
    QVERIFY(prompts.AllAnswersUsed());
    // Compared byte for byte, so even rewriting the file with equal values in another form would
    // fail.
    QCOMPARE(ReadAll(f.IniPath()), before);
    QVERIFY(f.Reread() == Custom());
    QVERIFY(dialog.Values() == Custom());
    QCOMPARE(saved.count(), 0);
}

void TestPreferences::likenessCheckOffAndOn() {
    // The step below the least threshold is Off; Off is kept as 0, and Up from it asks again.
    IniFixture f;
    PreferencesDialog dialog(*f.ini, TwoDictionaries(), nullptr);
    QSpinBox* box = dialog.AlikeThresholdBox;
    QCOMPARE(box->text(), QStringLiteral("85%"));
    QCOMPARE(box->maximum(), 100);
    QCOMPARE(box->accessibleName(), QStringLiteral("Likeness check before copying"));
    QCOMPARE(box->accessibleDescription(),
             dialog.findChild<QLabel*>(QStringLiteral("AlikeThresholdNote"))->text());
    // Starts at the lowest real threshold, 50, so that a single Down leads to Off.
    box->setValue(kLeastAlikeThreshold);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->text(), QStringLiteral("Off"));
    // The step below 50 must come out as 0 and not as 49, since the reader would raise 49 to 50
    // and turn the check on again.
    QCOMPARE(dialog.FromControls().alikeThreshold, kAlikeOff);
    QTest::keyClick(box, Qt::Key_Down); // nothing below Off
    QCOMPARE(dialog.FromControls().alikeThreshold, kAlikeOff);
    // The slot is called directly, as the dialog was never opened as a modal one.
    dialog.OkClick();
    QCOMPARE(f.Reread().alikeThreshold, kAlikeOff);
    QVERIFY(ReadAll(f.IniPath()).contains("alike_threshold=0"));

    // Shown again as Off, and Up asks from the least threshold.
    PreferencesDialog again(*f.ini, TwoDictionaries(), nullptr);
    // A new dialog has to turn the stored 0 back into Off; showing it as 50% would switch the
    // check on without anyone asking.
    QCOMPARE(again.AlikeThresholdBox->text(), QStringLiteral("Off"));
    again.AlikeThresholdBox->setFocus();
    QTest::keyClick(again.AlikeThresholdBox, Qt::Key_Up);
    // Although Off is stored as 0, one step up must give 50 and not 1.
    QCOMPARE(again.FromControls().alikeThreshold, kLeastAlikeThreshold);
}

// The fields must be right from the start, before the box has ever changed, and again after it is
// set in code rather than by a click.
void TestPreferences::theyWordsFollowTheBox() {
    IniFixture f;
    PreferencesDialog dialog(*f.ini, TwoDictionaries(), nullptr);
    QVERIFY(!dialog.OfferTheyBox->isChecked());
    for (QLineEdit* e : {dialog.TheirEdit, dialog.TheyEdit, dialog.ThemEdit})
        QVERIFY(!e->isEnabled());
    dialog.OfferTheyBox->setChecked(true);
    for (QLineEdit* e : {dialog.TheirEdit, dialog.TheyEdit, dialog.ThemEdit})
        QVERIFY(e->isEnabled());
}

void TestPreferences::wordsStayOnOneLine() {
    IniFixture f;
    PreferencesDialog dialog(*f.ini, TwoDictionaries(), nullptr);
    // Enables the word fields; a disabled one could take neither the focus nor the paste.
    dialog.OfferTheyBox->setChecked(true);
    dialog.show();
    // The break is two characters, yet it must leave one blank and not two. The text goes through
    // the clipboard and Ctrl+V because a paste is how a break can reach a one-line field.
    QApplication::clipboard()->setText(QStringLiteral("ze\r\nzir"));
    dialog.TheyEdit->setFocus();
    dialog.TheyEdit->selectAll();
    QTest::keyClick(dialog.TheyEdit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog.TheyEdit->text(), QStringLiteral("ze zir"));
}

void TestPreferences::noDictionary() {
    IniFixture f;
    f.Write(Custom());
    PreferencesDialog dialog(*f.ini, {}, nullptr);
    // A widget counts as visible only when its window is shown, so without this the check on the
    // label would fail whatever its state.
    dialog.show();
    QVERIFY(dialog.NoDictionaryLabel->isVisible());
    QVERIFY(!dialog.NoDictionaryLabel->text().isEmpty());
    QVERIFY(!dialog.LanguageBox->isEnabled());
    QVERIFY(!dialog.CheckAsYouTypeBox->isEnabled());
    QCOMPARE(dialog.LanguageBox->count(), 0);

    // With the stored choice on, nothing is checked without a dictionary; OK keeps the choice
    // for when one is installed.
    PreferenceChoices on = Custom();
    // Custom() has this choice off, so it is turned on to tell a stored choice from the look of
    // the box.
    on.checkAsYouType = true;
    dialog.Fill(on);
    // Here the box and the choice part: it is shown unticked because nothing can be checked, while
    // OK must still write true. Taking the value straight from the box would lose the choice.
    QVERIFY(!dialog.CheckAsYouTypeBox->isChecked());
    dialog.OkClick();
    QVERIFY(f.Reread().checkAsYouType);
    // The language box is empty at this point, so the stored language has to be carried over as
    // well.
    QCOMPARE(f.Reread().spellingLanguage, QStringLiteral("de_DE"));
}

void TestPreferences::dictionaries() {
    IniFixture f;
    {
        PreferencesDialog dialog(*f.ini, TwoDictionaries(), nullptr);
        dialog.show();
        QVERIFY(!dialog.NoDictionaryLabel->isVisible());
        QVERIFY(dialog.LanguageBox->isEnabled());
        QCOMPARE(dialog.LanguageBox->count(), 2);
        // Nothing chosen yet: British English.
        QCOMPARE(dialog.LanguageBox->currentText(), QStringLiteral("en_GB"));
        QVERIFY(dialog.CheckAsYouTypeBox->isChecked());
    }
    // A language no longer installed falls back the same way.
    PreferenceChoices gone;
    // Stored is fr_FR, which neither list below offers. With en_GB in the list, that one is
    // chosen.
    gone.spellingLanguage = QStringLiteral("fr_FR");
    f.Write(gone);
    PreferencesDialog dialog(*f.ini, TwoDictionaries(), nullptr);
    QCOMPARE(dialog.LanguageBox->currentText(), QStringLiteral("en_GB"));
    // Without en_GB the first entry is taken. A dictionary for fr_BE does not stand in for the
    // stored fr_FR, although the language is the same.
    PreferencesDialog german(*f.ini, {{"de_DE", "a", "b"}, {"fr_BE", "c", "d"}}, nullptr);
    QCOMPARE(german.LanguageBox->currentText(), QStringLiteral("de_DE"));
}

void TestPreferences::fileNotWritable() {
    QTemporaryDir dir;
    // The folder of the file is a file, so nothing can be written there.
    const QString blocker = dir.filePath(QStringLiteral("blocked"));
    // A plain file in place of the folder blocks the write for any user, whereas taking away write
    // permission would not stop an administrator's account.
    QVERIFY(WriteAll(blocker, "x"));
    // Opening must still succeed and give the defaults; the failure is to show only on saving.
    auto ini = Preferences::Beside(blocker + QStringLiteral("/qbk.cfg"));
    PreferencesDialog dialog(*ini, TwoDictionaries(), nullptr);
    QSignalSpy saved(&dialog, &PreferencesDialog::preferencesSaved);
    dialog.show();
    dialog.LengthLimitBox->setValue(5);
    // The error leaves OkClick() as an exception, so the steps that follow a good save, the signal
    // and the closing, must come after the write.
    QVERIFY_THROWS_EXCEPTION(IoError, dialog.OkClick());
    // Still open, so the teacher can cancel; nothing claims to be saved.
    QVERIFY(dialog.isVisible());
    QCOMPARE(saved.count(), 0);
    // Values() keeps the old 0 and not the 5 in the box, since choices that never reached the file
    // do not count as taken.
    QCOMPARE(dialog.Values().lengthLimit, 0);
}

QUILLON_GUI_TEST_MAIN(TestPreferences)
#include "test_preferences.moc"
