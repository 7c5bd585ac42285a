#include "app/main_window.h"

#include "app/app_services.h"
#include "bank/bank_drop.h"
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "bankedit/bank_editing.h"
#include "classlist/class_list_panel.h"
#include "common/preferences.h"
#include "common/shared_values.h"
#include "compose/composing_aids.h"
#include "compose/report_marks.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "info/about_box.h"
#include "info/help_window.h"
#include "info/update_dialog.h"
#include "info/web_addresses.h"
#include "settings/colours_dialog.h"
#include "settings/options_dialog.h"
#include "settings/preferences_dialog.h"
#include "settings/recent_list.h"
#include "settings/settings_file.h"
#include "settings/settings_values.h"
#include "spelling/dictionaries.h"
#include "spelling/spelling_service.h"
#include "spelling/spelling_work.h"
#include "widgets/dialog_look.h"
#include "widgets/user_prompts.h"
#include "workbook/class_uses.h"
#include "workbook/class_work.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace quillon {

namespace {

// The main window while it stands; see MainWindow().
TForm1* mainWindow = nullptr;

} // namespace

TForm1* TForm1::MainWindow() {
    return mainWindow;
}

TForm1::TForm1(AppServices& app) : QMainWindow(nullptr), app_(app) {
    mainWindow = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(ProgramIcon());
    resize(930, 654);

    BuildMenus();
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form1Client"));
    const Guard guard = [this](const std::function<void()>& handler) { Guarded(handler); };
    Student = new StudentPanel(Values(), Prompts(), guard, central);
    Sections = new SectionArea(Values(), Prompts(), *Student, guard, central);
    Report = new ReportPanel(Values(), Prompts(), *Student, guard, central);
    Sections->PlaceBelowViews(Report);
    ClassList = new ClassListPanel(Prompts(), *Student, guard, central);
    ClassList->hide();
    Splitter1 = new QFrame(central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setFixedWidth(5);
    Splitter1->hide();

    // The student column: the student panel, then the report's buttons below it.
    auto* column = new QWidget(central);
    column->setObjectName(QStringLiteral("StudentColumn"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(Student);
    Report->Buttons()->setParent(column);
    stack->addWidget(Report->Buttons());
    stack->addStretch(1);

    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Sections, 1);
    row->addWidget(column);
    row->addWidget(ClassList);
    row->addWidget(Splitter1);
    setCentralWidget(central);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.center() - rect().center());
    }

    ConnectPanels();
    ConnectSpelling();
    ConnectClassWork();
    ConnectComposing();
    ConnectBankEditing();
    ConnectDesktop();
    ConnectKeys();
    FormCreate();
}

TForm1::~TForm1() {
    if (mainWindow == this)
        mainWindow = nullptr;
    // The panels go before the class's own objects do: what is waiting is saved while the
    // report box still stands.
    if (ClassUsage)
        ClassUsage->LetGo();
    if (Classes)
        Classes->LetGoOfPanels();
}

SharedValues& TForm1::Values() {
    return app_.values;
}

UserPrompts& TForm1::Prompts() {
    return app_.prompts;
}

void TForm1::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto separator = [](QMenu* menu, const char* name) {
        QAction* a = menu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    FileMenu = bar->addMenu(tr("File"));
    FileMenu->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem6 = item(FileMenu, "MenuItem6", tr("Open Comment Bank"));
    MenuItem6->setShortcut(QKeySequence(Qt::Key_F3));
    MenuItem9 = separator(FileMenu, "MenuItem9");
    MenuItem10 = item(FileMenu, "MenuItem10", tr("Exit"));

    // "Font" acts as soon as it is chosen: an action on the bar itself, with no submenu.
    MenuItem2 = bar->addAction(tr("Font"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));

    ReportMenu = bar->addMenu(tr("Report"));
    ReportMenu->setObjectName(QStringLiteral("ReportMenu"));

    ToolsMenu = bar->addMenu(tr("Tools"));
    ToolsMenu->setObjectName(QStringLiteral("MenuItem3"));
    MenuItem17 = item(ToolsMenu, "MenuItem17", tr("Options"));
    MenuItem17->setShortcut(QKeySequence(Qt::Key_F4));
    MenuItem20 = item(ToolsMenu, "MenuItem20", tr("Colours"));
    MenuItem20->setShortcut(QKeySequence(Qt::Key_F5));
    MenuItem18 = item(ToolsMenu, "MenuItem18", tr("Scroll Names"));
    MenuItem18->setShortcut(QKeySequence(Qt::Key_F6));
    MenuItem21 = separator(ToolsMenu, "MenuItem21");
    MenuItem22 = item(ToolsMenu, "MenuItem22", tr("Reset All"));

    HelpMenu = bar->addMenu(tr("Help"));
    HelpMenu->setObjectName(QStringLiteral("MenuItem4"));
    MenuItem11 = item(HelpMenu, "MenuItem11", tr("Basic Help"));
    MenuItem11->setShortcut(QKeySequence(Qt::Key_F1));
    MenuItem12 = item(HelpMenu, "MenuItem12", tr("Update"));
    MenuItem5 = item(HelpMenu, "MenuItem5", tr("Online Help"));
    MenuItem13 = separator(HelpMenu, "MenuItem13");
    MenuItem14 = item(HelpMenu, "MenuItem14", tr("Visit Website"));
    MenuItem15 = item(HelpMenu, "MenuItem15", tr("Get More Comments"));
    MenuItem16 = item(HelpMenu, "MenuItem16", tr("About"));

    ToolsMenu->addSeparator();
    CheckSpellingItem = item(ToolsMenu, "CheckSpellingItem", tr("Check Spelling"));
    CheckSpellingItem->setShortcut(QKeySequence(Qt::Key_F7));
    CheckBankItem = item(ToolsMenu, "CheckBankItem", tr("Check Comment Bank"));
    PreferencesItem = item(ToolsMenu, "PreferencesItem", tr("Preferences..."));
    PreferencesItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));

    // Each picture is looked up in the desktop's icon theme, a noticeable part of the start;
    // a menu gets its pictures as it first opens, before it is measured and drawn.
    const auto picturesWhenOpened =
        [this](QMenu* menu, std::vector<std::pair<QAction*, QStyle::StandardPixmap>> pictures) {
            connect(
                menu, &QMenu::aboutToShow, this,
                [this, pictures] {
                    for (const auto& [action, picture] : pictures)
                        action->setIcon(style()->standardIcon(picture));
                },
                Qt::SingleShotConnection);
        };
    picturesWhenOpened(FileMenu, {{MenuItem6, QStyle::SP_DialogOpenButton},
                                  {MenuItem10, QStyle::SP_DialogCloseButton}});
    picturesWhenOpened(HelpMenu, {{MenuItem14, QStyle::SP_DirHomeIcon},
                                  {MenuItem15, QStyle::SP_ArrowDown},
                                  {MenuItem16, QStyle::SP_MessageBoxInformation}});

    // The keys work wherever the focus is in the window.
    for (QAction* a : {MenuItem6, MenuItem17, MenuItem20, MenuItem18, MenuItem11, CheckSpellingItem,
                       PreferencesItem})
        a->setShortcutContext(Qt::WindowShortcut);
}

void TForm1::ConnectPanels() {
    auto on = [this](QAction* a, auto* target, auto handler) {
        connect(a, &QAction::triggered, this,
                [this, target, handler] { Guarded([=] { (target->*handler)(); }); });
    };
    on(MenuItem6, Sections, &SectionArea::MenuItem6Click);
    on(MenuItem10, this, &TForm1::MenuItem10Click);
    on(MenuItem2, Report, &ReportPanel::MenuItem2Click);
    on(MenuItem17, this, &TForm1::MenuItem17Click);
    on(MenuItem20, this, &TForm1::MenuItem20Click);
    connect(MenuItem18, &QAction::triggered, this, [this] {
        Guarded([this] {
            ClassList->MenuItem18Click();
            Classes->ClassListShown();
        });
    });
    on(MenuItem22, this, &TForm1::MenuItem22Click);
    on(MenuItem11, this, &TForm1::MenuItem11Click);
    on(MenuItem12, this, &TForm1::MenuItem12Click);
    on(MenuItem5, this, &TForm1::MenuItem5Click);
    on(MenuItem14, this, &TForm1::MenuItem14Click);
    on(MenuItem15, this, &TForm1::MenuItem15Click);
    on(MenuItem16, this, &TForm1::MenuItem16Click);

    connect(Sections, &SectionArea::commentChosen, Report, &ReportPanel::AddComment);
    connect(Sections, &SectionArea::commentRemoveAsked, Report, &ReportPanel::RemoveComment);
    connect(Sections, &SectionArea::bankInformationChanged, Report,
            &ReportPanel::SetBankInformation);
    Report->SetClassListShown([this] { return ClassList->isVisible(); });
    connect(Report, &ReportPanel::copied, this, [this] { Guarded([this] { ReportCopied(); }); });
    connect(Report, &ReportPanel::cleared, this, &TForm1::ReportCleared);
}

void TForm1::ConnectSpelling() {
    Prefs = quillon::Preferences::Beside(app_.environment.settingsPath);
    // The colours dialog and Reset All change the colours in place.
    connect(Prefs.get(), &quillon::Preferences::valuesChanged, this, &TForm1::ApplyColourSet);
    Spellings = new SpellingWork(
        {Sections, Student, Report, ClassList}, *Prefs, Values(), Prompts(),
        [this](const std::exception& e) { app_.ReportError(e); }, this);
    Spelling = Spellings->Service;
    ReportSpelling = Spellings->Underline;

    dictionariesAtStart_ = FindDictionaries();
    auto on = [this](QAction* a, const std::function<void()>& handler) {
        connect(a, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    };
    on(CheckSpellingItem, [this] { Spellings->CheckSpelling(); });
    on(CheckBankItem, [this] { Spellings->CheckBank(); });
    on(PreferencesItem, [this] { PreferencesClick(); });
}

void TForm1::ConnectClassWork() {
    const Guard guard = [this](const std::function<void()>& handler) { Guarded(handler); };
    Classes = new ClassWork(*Prefs, Values(), Prompts(), {Sections, Student, Report, ClassList},
                            guard, this);
    Classes->AddFileItems(FileMenu, MenuItem9);
    Classes->AddToolsItems(ToolsMenu);
    ClassUsage = new ClassUses(Classes->Session(), {Sections, Student, Report, ClassList}, this);
}

void TForm1::ConnectDesktop() {
    RecentBanks = std::make_unique<RecentList>(*Prefs);
    RecentBanksMenu = new QMenu(tr("Recent Comment Banks"), FileMenu);
    RecentBanksMenu->setObjectName(QStringLiteral("RecentBanksMenu"));
    // Right below Open Comment Bank.
    const QList<QAction*> items = FileMenu->actions();
    const qsizetype open = items.indexOf(MenuItem6);
    FileMenu->insertMenu(open + 1 < items.size() ? items[open + 1] : nullptr, RecentBanksMenu);
    AttachRecentMenu(RecentBanksMenu, *RecentBanks,
                     [this](const QString& path) { OpenBankFile(path); });
    // Every bank read goes to the top of the list: opened from the menu, the command line, a drop,
    // the list itself, or reloaded at start-up.
    connect(Sections, &SectionArea::bankLoaded, this,
            [this](const QString& path) { RecentBanks->Add(path); });

    BankDrops = new BankDrop(this, [this](const QString& path) { OpenBankFile(path); });
    // The boxes that take drops of text (the name, the report, the class list) would take a bank
    // file's address as text: they hand bank files to the window, and keep taking text.
    for (QWidget* box : findChildren<QWidget*>())
        if (box->acceptDrops() && box->window() == this)
            BankDrops->Watch(box);
}

void TForm1::OpenBankFile(const QString& path) {
    Guarded([this, path] { Sections->OpenCommentBank(path); });
}

void TForm1::OpenStartBank() {
    const QString named = app_.environment.bankFromCommandLine;
    // A class file named on the command line is opened as a class once the window stands.
    if (named.isEmpty() || IsClassFile(named)) {
        Sections->ReloadLastBank(StoredBankPath);
        return;
    }
    try {
        Sections->OpenCommentBank(named);
        return;
    } catch (const std::exception& e) {
        if (!app_.ReportError(e))
            return;
    }
    // The bank named could not be read: the window starts as it would without it.
    Values().lastBankPath.clear();
    Sections->ShowStartText();
    Sections->ReloadLastBank(StoredBankPath);
}

void TForm1::ConnectComposing() {
    const Guard guard = [this](const std::function<void()>& handler) { Guarded(handler); };
    Composing =
        new ComposingAids({Sections, Student, Report, ClassList}, *Prefs, Prompts(), guard, this);
    Marks = new ReportMarks({Sections, Student, Report, ClassList}, this);
    // With a class open, the name check and the spelling know every form of every student's
    // name.
    Composing->SetClassNames([this] { return Classes->NameCheckNames(); });
    Spellings->SetClassNames([this] { return Classes->AllNameForms(); });
}

void TForm1::ConnectBankEditing() {
    const Guard guard = [this](const std::function<void()>& handler) { Guarded(handler); };
    BankEdits = new BankEditing({Sections, Student, Report, ClassList}, Values(), *Spelling,
                                Prompts(), guard, this);
    BankEdits->AddToolsItems(ToolsMenu, CheckBankItem);
    BankEdits->AddReportItems(ReportMenu);
    BankEdits->SetStudentNames([this] { return Classes->CurrentNameForms(); });
}

void TForm1::PreferencesClick() {
    PreferencesWindow()->Open(Prompts());
}

PreferencesDialog* TForm1::PreferencesWindow() {
    if (!preferences_)
        preferences_ = new PreferencesDialog(*Prefs, dictionariesAtStart_, this);
    return preferences_;
}

void TForm1::ReportCopied() {
    const bool steppingOn = ClassList->isVisible();
    if (!Classes->Copied(steppingOn) || !steppingOn)
        return;
    ClassList->StepOn();
    Report->BitBtn1Click();
    ClassList->BitBtn6Click();
}

void TForm1::ReportCleared() {
    // With a class open the student stays: what is typed next is still theirs, and Ctrl+Z
    // brings their report back to them.
    const bool studentStays = Classes->Cleared();
    Sections->SetTabIndex(0);
    if (!studentStays)
        Student->ClearStudent();
    Sections->RestoreSavedSections();
}

void TForm1::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        if (!app_.ReportError(e))
            QApplication::exit(1);
    }
}

void TForm1::FormCreate() {
    SharedValues& v = Values();
    setWindowTitle(tr("Quillon"));
    v.colours = ColourSet{};
    const std::string path = app_.environment.settingsPath.toStdString();
    SettingsRecord record = RecordOf(v, StoredBankPath, Report->StoredFont());
    // Whatever goes wrong with the file, start-up goes on with every value it could read.
    const SettingsStart start = StartSettings(path, record);
    TakeOver(v, StoredBankPath, record);
    KeepSettingsBackupAtExit = start.keepBackup;
    if (!start.errors.empty()) {
        QStringList texts;
        for (const std::exception_ptr& error : start.errors) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                texts << AppServices::ErrorText(e);
            }
        }
        QString text = texts.join(QStringLiteral("\n\n"));
        if (start.keepBackup)
            text += tr("\n\nWhat could not be read has its first value. The settings file as it "
                       "is now will be kept as %1 when Quillon closes.")
                        .arg(QString::fromStdString(SettingsBackupPath(path)));
        if (!app_.ReportErrorText(text))
            return;
    }

    try {
        Report->ApplyStoredFont(record.font);
        ApplyColourSet();
        Sections->ShowStartText();
        Student->FillKeyLines();
        Report->KeepStartFont();
        OpenStartBank();
    } catch (const std::exception& e) {
        // Start-up ends here, so the font the box has now is the one Reset All puts back.
        Report->KeepStartFont();
        app_.ReportError(e);
    }
    const QString named = app_.environment.bankFromCommandLine;
    Classes->Start(IsClassFile(named) ? named : QString());
}

void TForm1::ApplyColourSet() {
    Sections->SetColours(Values().colours);
    Report->SetColours(Values().colours);
}

void TForm1::FormClose() {
    SharedValues& v = Values();
    if (v.lastBankPath.empty())
        v.lastBankPath = kNoBankPath;
    SettingsRecord record = RecordOf(v, v.lastBankPath, Report->StoredFont());
    const std::string path = app_.environment.settingsPath.toStdString();
    if (KeepSettingsBackupAtExit) {
        // A failure here leaves the file as it is: nothing it held is lost.
        KeepSettingsBackup(path);
        KeepSettingsBackupAtExit = false;
    }
    WriteSettings(path, record);
}

void TForm1::WriteSettingsAtEnd(bool showErrors) {
    if (settingsWrittenAtEnd_)
        return;
    settingsWrittenAtEnd_ = true;
    Classes->SaveAll();
    try {
        FormClose();
    } catch (const std::exception& e) {
        if (showErrors)
            app_.ReportError(e);
        else
            std::fprintf(stderr, "Quillon: %s\n", e.what());
    }
}

void TForm1::WriteSettingsNow() {
    Classes->SaveAll();
    try {
        FormClose();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Quillon: %s\n", e.what());
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A failed write is shown, and the window closes all the same.
    WriteSettingsAtEnd(true);
    event->accept();
}

void TForm1::MenuItem10Click() {
    close();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc reach the class list's Restart and Clear only while the list is shown, and
    // never with a class open: a key pressed by habit must neither move to another student nor
    // take the students out of the class.
    if (ClassList->isVisible() && !Classes->ClassOpen()) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Guarded([this] { ClassList->BitBtn5Click(); });
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            Guarded([this] { ClassList->BitBtn8Click(); });
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::MenuItem17Click() {
    Prompts().RunModal(App().Form3());
}

void TForm1::MenuItem20Click() {
    // Even after Cancel the colours in force are put back on the views and the report box.
    Prompts().RunModal(App().Form4());
    Prefs->AnnounceValuesChanged();
}

void TForm1::MenuItem22Click() {
    if (!Prompts().Question(this, tr("Quillon"),
                            tr("This will reset all defaults back to their original state, clear "
                               "all comments etc, so are you sure?")))
        return;
    ResetToDefaults(Values());
    Report->ClearReport();
    Sections->ResetToStart();
    Student->SetName(QString());
    Student->SetGender(Gender::None);
    Prefs->AnnounceValuesChanged();
    Report->RestoreStartFont();
    // The shortcut words are back to their first values: the search reads comments anew.
    Composing->StudentChanged();
}

void TForm1::MenuItem11Click() {
    Prompts().RunModal(App().help());
}

void TForm1::MenuItem12Click() {
    Prompts().RunModal(App().update1());
}

void TForm1::MenuItem16Click() {
    Prompts().RunModal(App().Aboutbox());
}

// Whether the browser opens is not looked at: a failure shows nothing.
void TForm1::MenuItem5Click() {
    Prompts().OpenUrl(QUrl(GuidePageAddress()));
}

void TForm1::MenuItem14Click() {
    Prompts().OpenUrl(QUrl(HomePageAddress()));
}

void TForm1::MenuItem15Click() {
    Prompts().OpenUrl(QUrl(CommentsPageAddress()));
}

} // namespace quillon
