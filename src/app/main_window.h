// main_window: TForm1, the main window. A shell: it builds the menus, places the four panels
// (the section area, the student panel, the report panel and the class list panel) and wires
// them together. It also runs start-up and shutdown, which read and write the settings file, and
// the menu commands that span the window (Options, Colours, Reset All, the help menu).
#pragma once

#include "bank/comment_bank.h"
#include "spelling/dictionaries.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QAction;
class QFrame;
class QMenu;

namespace quillon {

class BankDrop;
class BankEditing;
class ClassListPanel;
class ClassUses;
class ClassWork;
class ComposingAids;
class Preferences;
class PreferencesDialog;
class AppServices;
class RecentList;
class ReportMarks;
class ReportPanel;
class SectionArea;
struct SharedValues;
class SpellHighlighter;
class SpellingService;
class SpellingWork;
class StudentPanel;
class UserPrompts;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the window and runs FormCreate.
    explicit TForm1(AppServices& app);
    ~TForm1() override;

    // The window while it stands, for the end of the program when nothing else can reach it.
    static TForm1* MainWindow();

    // ---- The panels ----
    SectionArea* Sections = nullptr;     // Panel1: tabs and section views
    StudentPanel* Student = nullptr;     // Panel2: name, gender, key box
    ReportPanel* Report = nullptr;       // Panel3: report box, counts and the report's buttons
    ClassListPanel* ClassList = nullptr; // Panel4: the class list, hidden until asked for
    QFrame* Splitter1 = nullptr;         // never shown

    QMenu* FileMenu = nullptr;
    QMenu* ReportMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* MenuItem6 = nullptr;         // Open Comment Bank
    QAction* MenuItem9 = nullptr;         // separator
    QAction* MenuItem10 = nullptr;        // Exit
    QAction* MenuItem2 = nullptr;         // Font
    QAction* MenuItem17 = nullptr;        // Options
    QAction* MenuItem20 = nullptr;        // Colours
    QAction* MenuItem18 = nullptr;        // Scroll Names
    QAction* MenuItem21 = nullptr;        // separator
    QAction* MenuItem22 = nullptr;        // Reset All
    QAction* MenuItem11 = nullptr;        // Basic Help
    QAction* MenuItem12 = nullptr;        // Update
    QAction* MenuItem5 = nullptr;         // Online Help
    QAction* MenuItem13 = nullptr;        // separator
    QAction* MenuItem14 = nullptr;        // Visit Website
    QAction* MenuItem15 = nullptr;        // Get More Comments
    QAction* MenuItem16 = nullptr;        // About
    QAction* CheckSpellingItem = nullptr; // Tools > Check Spelling (F7)
    QAction* CheckBankItem = nullptr;     // Tools > Check Comment Bank
    QAction* PreferencesItem = nullptr;   // Tools > Preferences... (Ctrl+,)
    QAction* KeyboardItem = nullptr;      // Help > Keyboard

    // What the 25-line settings file does not hold: quillon.ini beside it.
    std::unique_ptr<quillon::Preferences> Prefs;
    // The report box's spelling and the spelling commands.
    SpellingWork* Spellings = nullptr;
    SpellingService* Spelling = nullptr;        // Spellings' service
    SpellHighlighter* ReportSpelling = nullptr; // the underline in the report box
    // Class files, the draft of the report in progress, and what they keep in quillon.ini.
    ClassWork* Classes = nullptr;
    // They/them, the preview, the search, the length limit and the name check.
    ComposingAids* Composing = nullptr;
    // Edit Comment Bank and Add to Bank.
    BankEditing* BankEdits = nullptr;
    // The ticks on the section lines already in the report.
    ReportMarks* Marks = nullptr;
    // With a class open, how many of its reports use each line.
    ClassUses* ClassUsage = nullptr;

    // ---- On the desktop: banks from the command line, dropped, or opened lately ----
    QMenu* RecentBanksMenu = nullptr; // File > Recent Comment Banks
    std::unique_ptr<RecentList> RecentBanks;
    BankDrop* BankDrops = nullptr;

    std::string StoredBankPath; // line 14 as read
    // The settings file held values that were not read: it is kept as a backup before the
    // first write replaces it.
    bool KeepSettingsBackupAtExit = false;

    // ---- Start-up and shutdown ----
    void FormCreate();
    void FormClose();
    // The end of the program, however it comes: the report in progress and the class are
    // saved, and the settings are written once. Errors are shown only when asked, as at the end
    // of a session nobody may be left to answer a box.
    void WriteSettingsAtEnd(bool showErrors);
    // Saves the work and writes the settings, and carries on (the session manager saving the
    // session).
    void WriteSettingsNow();
    void ApplyColourSet();

    // ---- Commands of the whole window ----
    void MenuItem10Click(); // Exit
    void MenuItem17Click(); // Options
    void MenuItem20Click(); // Colours
    void MenuItem22Click(); // Reset All
    void MenuItem11Click(); // Basic Help
    void MenuItem12Click(); // Update
    void MenuItem5Click();  // Online Help
    void MenuItem14Click(); // Visit Website
    void MenuItem15Click(); // Get More Comments
    void MenuItem16Click(); // About
    void PreferencesClick();
    // The Preferences dialog, made the first time it is opened or asked for.
    PreferencesDialog* PreferencesWindow();
    void KeyboardItemClick(); // the help window's keys page

    AppServices& App() { return app_; }
    SharedValues& Values();
    UserPrompts& Prompts();

    // Runs a handler; a file or number error is shown and the user carries on or ends.
    void Guarded(const std::function<void()>& handler);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // The recent banks menu, kept up to date by every load, and bank files dropped on the window.
    void ConnectDesktop();
    // The last step of start-up: the bank named on the command line, else the one used last.
    void OpenStartBank();
    // A bank chosen from the recent list or dropped: opened as Open Comment Bank does.
    void OpenBankFile(const QString& path);
    void BuildMenus();
    void ConnectPanels();
    // The preferences, the spelling check of the report box and its commands.
    void ConnectSpelling();
    void ConnectClassWork();
    // The composing aids and their preferences.
    void ConnectComposing();
    void ConnectBankEditing();
    // Copy to Clipboard with the class list shown moves on to the next student.
    void ReportCopied();
    // Clear starts the student and the sections again too.
    void ReportCleared();

    // ---- The keyboard (window_keys.cpp) ----
    void ConnectKeys();
    void SetAccessKeys();
    // The section, class and report keys, wherever the focus is.
    void AddWindowKeys();
    // A button's command from its key, as a click on it would run it.
    void PressFromKey(QAbstractButton* button);
    void OrderFocus();
    void StopOnChosenGender();

    AppServices& app_;
    PreferencesDialog* preferences_ = nullptr;
    // The dictionaries installed at start, which the Preferences dialog offers.
    std::vector<Dictionary> dictionariesAtStart_;
    bool settingsWrittenAtEnd_ = false;
};

} // namespace quillon
