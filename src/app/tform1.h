// The main window. It owns the controls and routes each event to the subsystem that owns the
// behaviour; the handlers are defined in the folder of their subsystem.
#pragma once

#include "common/types.h"

#include <QFont>
#include <QMainWindow>

#include <array>
#include <exception>
#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QStatusBar;

namespace quillon {

class BitBtn;
class QuillonApp;
class SectionView;
class TabControl;
struct SharedValues;
class UserPrompts;

inline constexpr int kSectionViews = 15;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the window and runs FormCreate.
    explicit TForm1(QuillonApp& app);
    ~TForm1() override;

    // The main window from the start of its construction to its end; null outside.
    static TForm1* MainWindow();

    // ---- Controls, named as their object names ----
    QFrame* Panel1 = nullptr;                          // left region
    TabControl* TabControl1 = nullptr;                 // section tabs and their page area
    std::array<SectionView*, kSectionViews> SynEdit{}; // SynEdit1 .. SynEdit15
    QFrame* Panel3 = nullptr;                          // report area
    QPlainTextEdit* Memo1 = nullptr;                   // report box
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> StatusPanels{}; // characters, words, bank information
    QFrame* Panel2 = nullptr;              // student panel
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;           // student's name
    QGroupBox* GroupBox1 = nullptr;       // gender
    QRadioButton* RadioButton1 = nullptr; // Male
    QRadioButton* RadioButton2 = nullptr; // Female
    QButtonGroup* GenderGroup = nullptr;
    QGroupBox* GroupBox3 = nullptr; // key box
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    BitBtn* BitBtn10 = nullptr;      // User Defined
    BitBtn* BitBtn3 = nullptr;       // New Paragraph
    BitBtn* BitBtn2 = nullptr;       // Copy to Clipboard
    BitBtn* BitBtn1 = nullptr;       // Clear
    QFrame* Panel5 = nullptr;        // save-as frame
    QCheckBox* CheckBox1 = nullptr;  // Save as ...
    QFrame* Panel4 = nullptr;        // class list panel
    QFrame* Panel6 = nullptr;        // holder of the class list box
    QPlainTextEdit* Memo3 = nullptr; // class list
    BitBtn* BitBtn7 = nullptr;       // Hide
    BitBtn* BitBtn6 = nullptr;       // Go
    BitBtn* BitBtn5 = nullptr;       // Restart
    BitBtn* BitBtn8 = nullptr;       // Clear the class list
    BitBtn* BitBtn9 = nullptr;       // Scroll down (next student)
    BitBtn* BitBtn11 = nullptr;      // Scroll up (previous student)
    QFrame* Splitter1 = nullptr;     // never shown

    QMenu* FileMenu = nullptr;
    QMenu* ToolsMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* MenuItem6 = nullptr;  // Open Comment Bank
    QAction* MenuItem9 = nullptr;  // separator
    QAction* MenuItem10 = nullptr; // Exit
    QAction* MenuItem2 = nullptr;  // Font
    QAction* MenuItem17 = nullptr; // Options
    QAction* MenuItem20 = nullptr; // Colours
    QAction* MenuItem18 = nullptr; // Scroll Names
    QAction* MenuItem21 = nullptr; // separator
    QAction* MenuItem22 = nullptr; // Reset All
    QAction* MenuItem11 = nullptr; // Basic Help
    QAction* MenuItem12 = nullptr; // Update
    QAction* MenuItem5 = nullptr;  // Online Help
    QAction* MenuItem13 = nullptr; // separator
    QAction* MenuItem14 = nullptr; // Visit Website
    QAction* MenuItem15 = nullptr; // Get More Comments
    QAction* MenuItem16 = nullptr; // About

    // ---- State held by the window ----
    std::array<QString, kSectionViews> SavedSections; // each view's text at the end of a load
    QFont StartupReportFont;
    ColourNumber StartupReportFontColour = 0;
    ColourNumber ReportFontColour = 0; // the report font's own colour (settings line 19)
    std::string StoredBankPath;        // line 14 as read
    QString BankInformation;           // the bank information panel's whole text
    // The settings file held values that were not read: it is kept as a backup before the
    // first write replaces it.
    bool KeepSettingsBackupAtExit = false;
    int NamePosition = 0; // class list line index
    QString ReportLogPath;

    // The instructions shown in the first section view until a bank is loaded.
    static QString StartText();

    // ---- Start-up and shutdown ----
    void FormCreate();
    void FormClose();
    // The end of the program, however it comes: the settings are written once. Errors are shown
    // only when asked, as at the end of a session nobody may be left to answer a box.
    void WriteSettingsAtEnd(bool showErrors);
    // Writes the settings and carries on (the session manager saving the session).
    void WriteSettingsNow();
    void ApplyColourSet();
    void FillKeyLines();

    // ---- Comment banks and tabs ----
    void LoadCommentBank();
    void ShowCommentBank(const std::string& bytes); // the display steps of a load
    void ReloadLastBank(const std::string& storedPath);
    void TabControl1Change();
    void SetTabIndex(int index);
    int TabIndex() const;

    // ---- Composing ----
    void ChooseComment(int view); // view 0 .. 14
    void Memo1Change();
    void UpdateCounts();
    void Edit1Exit();
    void BitBtn3Click(); // New Paragraph
    void BitBtn2Click(); // Copy to Clipboard
    void BitBtn1Click(); // Clear
    void CheckBox1Change();
    Gender CurrentGender() const;
    void SetGender(Gender gender);
    void AppendToReport(const QString& text);

    // ---- Class list ----
    void MenuItem18Click(); // Scroll Names
    void BitBtn7Click();    // Hide
    void BitBtn6Click();    // Go
    void BitBtn5Click();    // Restart
    void BitBtn9Click();    // next
    void BitBtn11Click();   // previous
    void BitBtn8Click();    // clear the list

    // ---- Settings ----
    void BitBtn4Click();    // User Defined
    void MenuItem2Click();  // Font
    void MenuItem17Click(); // Options
    void MenuItem20Click(); // Colours
    void MenuItem22Click(); // Reset All

    // ---- Files and help ----
    void MenuItem6Click();  // Open Comment Bank
    void MenuItem10Click(); // Exit
    void MenuItem11Click(); // Basic Help
    void MenuItem12Click(); // Update
    void MenuItem5Click();  // Online Help
    void MenuItem14Click(); // Visit Website
    void MenuItem15Click(); // Get More Comments
    void MenuItem16Click(); // About

    QuillonApp& App() { return app_; }
    SharedValues& Values();
    UserPrompts& Prompts();

    // Runs a handler; a file or number error is shown and the user carries on or ends.
    void Guarded(const std::function<void()>& handler);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenus();
    void BuildLeftRegion();
    void BuildStudentPanel();
    void BuildClassListPanel();
    void ConnectHandlers();

    QuillonApp& app_;
    bool settingsWrittenAtEnd_ = false;
    // The report font's size in points, kept as the font changes: at the very end, when the
    // display is gone, the font system can no longer be asked.
    int reportFontPoints_ = 0;
};

} // namespace quillon
