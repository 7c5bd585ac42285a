/*
 * Builds the main window's controls in code, connects them to their handlers, and carries the
 * settings from the file into the window at start-up and back at the end. The constructor builds
 * first, then connects, then runs FormCreate, which needs both done. Menu and button handlers run
 * through Guarded, which turns an exception into a question to the user. Settings pass through a
 * SettingsRecord in both directions, and the several ways the program can end meet in
 * WriteSettingsAtEnd, which writes once.
 */
#include "app/tform1.h"

#include "app/bitbtn.h"
#include "app/colour.h"
#include "app/quillon_app.h"
#include "app/single_line.h"
#include "app/user_prompts.h"
#include "bank/bank_text.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "common/file_io.h"
#include "compose/report_wrap.h"
#include "info/web_addresses.h"
#include "settings/change_lang.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>

namespace quillon {

namespace {

QFont ArialPx(int px, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// A font set in pixels is stored in the points it comes out at.
int PointsOf(const QFont& font) {
    // pointSize() is -1 for a font set in pixels, so QFontInfo has to work the size out; at 96
    // dpi, 13 pixels are 9.75 points, stored as a whole number.
    return font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
}

// Sets three palette roles because the kinds of control differ in which one they paint with:
// labels use WindowText, buttons ButtonText and line edits Text.
void SetTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

} // namespace

QString TForm1::StartText() {
    return QStringLiteral("To Start :\r\n"
                          "Click on File and open the required Comment Statement Bank\r\n"
                          "that you have downloaded from our website.\r\n"
                          "Then Add name and gender of students.\r\n"
                          "Any Questions please email ") +
           ContactEmailAddress();
}

namespace {

// QLabel guesses by default whether its text is rich text. Fixing the format to plain shows words
// from a bank or from the settings as written.
QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The main window while it stands; see MainWindow().
TForm1* mainWindow = nullptr;

} // namespace

TForm1* TForm1::MainWindow() {
    return mainWindow;
}

TForm1::TForm1(QuillonApp& app) : QMainWindow(nullptr), app_(app) {
    // Set before anything else, since SessionEnd::AtExit may look the window up while it is still
    // being built.
    mainWindow = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillon.svg")));
    resize(930, 654);

    BuildMenus();
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Form1Client"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    BuildLeftRegion();
    BuildStudentPanel();
    BuildClassListPanel();
    Splitter1 = new QFrame(central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setFixedWidth(5);
    Splitter1->hide();
    // Only Panel1 stretches. Panel2 and Panel4 have fixed widths of 170 and 172, so showing the
    // class list takes its room from Panel1.
    row->addWidget(Panel1, 1);
    row->addWidget(Panel2);
    row->addWidget(Panel4);
    row->addWidget(Splitter1);
    Panel1->setParent(central);
    Panel2->setParent(central);
    Panel4->setParent(central);
    Panel4->hide();
    setCentralWidget(central);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Subtracting the window's own centre gives its top left corner. With 1920 by 1040
        // available from 0,0, the centre is 959,519; less 464,326 for a 930 by 654 window, that
        // puts it at 495,193.
        move(avail.center() - rect().center());
    }

    // Connected before FormCreate, so that the font it sets on Memo1 already passes through the
    // event filter and updates reportFontPoints_.
    ConnectHandlers();
    FormCreate();
}

TForm1::~TForm1() {
    if (mainWindow == this)
        mainWindow = nullptr;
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
    QStyle* st = style();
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
    // The menus' object names, MenuItem1, MenuItem3 and MenuItem4, differ from their member names;
    // a search by object name has to use these.
    FileMenu->setObjectName(QStringLiteral("MenuItem1"));
    MenuItem6 = item(FileMenu, "MenuItem6", tr("Open Comment Bank"));
    MenuItem6->setShortcut(QKeySequence(Qt::Key_F3));
    MenuItem6->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    MenuItem9 = separator(FileMenu, "MenuItem9");
    MenuItem10 = item(FileMenu, "MenuItem10", tr("Exit"));
    MenuItem10->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));

    // "Font" acts as soon as it is chosen: an action on the bar itself, with no submenu.
    MenuItem2 = bar->addAction(tr("Font"));
    MenuItem2->setObjectName(QStringLiteral("MenuItem2"));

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
    MenuItem14->setIcon(st->standardIcon(QStyle::SP_DirHomeIcon));
    MenuItem15 = item(HelpMenu, "MenuItem15", tr("Get More Comments"));
    MenuItem15->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    MenuItem16 = item(HelpMenu, "MenuItem16", tr("About"));
    MenuItem16->setIcon(st->standardIcon(QStyle::SP_MessageBoxInformation));

    // The keys work wherever the focus is in the window.
    for (QAction* a : {MenuItem6, MenuItem17, MenuItem20, MenuItem18, MenuItem11})
        a->setShortcutContext(Qt::WindowShortcut);
}

// Fills Panel1 with the tab control, whose page area holds the section views above the report box
// and its status bar. The page area is created by TabControl1, so that has to exist before the
// layouts here.
void TForm1::BuildLeftRegion() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumWidth(50);
    auto* l = new QVBoxLayout(Panel1);
    l->setContentsMargins(0, 0, 0, 0);
    TabControl1 = new TabControl(Panel1);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    l->addWidget(TabControl1);

    auto* page = new QVBoxLayout(TabControl1->PageArea());
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // All fifteen views share one cell; only the selected tab's view is visible.
    auto* stack = new QGridLayout();
    stack->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < kSectionViews; ++k) {
        auto* view = new SectionView(k != 0, TabControl1->PageArea());
        // Object names count from 1 and the array from 0: SynEdit[0] is SynEdit1 and SynEdit[14]
        // is SynEdit15.
        view->setObjectName(QStringLiteral("SynEdit%1").arg(k + 1));
        SynEdit[k] = view;
        stack->addWidget(view, 0, 0);
        if (k != 0)
            view->hide();
    }
    // The views take all the spare height, as Panel3 below them is fixed at 267.
    page->addLayout(stack, 1);

    Panel3 = new QFrame(TabControl1->PageArea());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(267);
    auto* report = new QVBoxLayout(Panel3);
    report->setContentsMargins(0, 0, 0, 0);
    report->setSpacing(0);
    Memo1 = new QPlainTextEdit(Panel3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(ArialPx(13));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    KeepWrappingLinear(Memo1);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->viewport()->setCursor(Qt::IBeamCursor);
    report->addWidget(Memo1, 1);

    StatusBar1 = new QStatusBar(Panel3);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(23);
    // A width of 0 marks the panel that takes the rest of the bar: it gets stretch 1 and no fixed
    // width. The order matches StatusPanels: characters, words, bank information.
    const int widths[3] = {150, 100, 0};
    for (int i = 0; i < 3; ++i) {
        QLabel* panel = PlainLabel(QString(), StatusBar1);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        if (widths[i] > 0)
            panel->setFixedWidth(widths[i]);
        else // a long bank header is cut by the window's edge, never widening the window
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusPanels[i] = panel;
        StatusBar1->addWidget(panel, widths[i] > 0 ? 0 : 1);
    }
    report->addWidget(StatusBar1);
    page->addWidget(Panel3);
}

// Places the controls by hand, without a layout, so moving or enlarging one means checking its
// neighbours. The minimum height of 580 covers the lowest of them, Panel5, which ends at 536 + 40
// = 576.
void TForm1::BuildStudentPanel() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(170);
    Panel2->setMinimumHeight(580);

    Label1 = PlainLabel(tr("Student's Name"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(ArialPx(19));
    SetTextColour(Label1, Qt::black);
    Label1->move(8, 1);

    Edit1 = new QLineEdit(Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(ArialPx(19));
    SetTextColour(Edit1, Qt::black);
    Edit1->setGeometry(8, 24, 154, 30);
    KeepOnOneLine(Edit1); // the name heads a report log entry

    GroupBox1 = new QGroupBox(tr("Student's Gender"), Panel2);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(ArialPx(16, true));
    SetTextColour(GroupBox1, Qt::black);
    GroupBox1->setGeometry(10, 80, 145, 64);
    // The radio buttons are placed by hand too, so they start one line height of the group's font
    // down, to stay clear of the title.
    const int genderTop = QFontMetrics(GroupBox1->font()).height();
    RadioButton1 = new QRadioButton(tr("Male"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->move(13, genderTop);
    RadioButton2 = new QRadioButton(tr("Female"), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->move(13, genderTop + 22);
    GenderGroup = new QButtonGroup(this);
    GenderGroup->addButton(RadioButton1);
    GenderGroup->addButton(RadioButton2);

    GroupBox3 = new QGroupBox(tr("Key"), Panel2);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setFont(ArialPx(16, true));
    SetTextColour(GroupBox3, Qt::red);
    GroupBox3->setGeometry(10, 144, 147, 205);
    const int keyTop = QFontMetrics(GroupBox3->font()).height() - 8;
    const int keyRows[4] = {16, 42, 72, 104};
    // Lets the loop store each new label in its own member: i = 0 makes Label6 and i = 3 makes
    // Label9. Label6 gets its fixed text just below; FillKeyLines writes the other three.
    QLabel** keyLabels[4] = {&Label6, &Label7, &Label8, &Label9};
    for (int i = 0; i < 4; ++i) {
        QLabel* label = PlainLabel(QString(), GroupBox3);
        label->setObjectName(QStringLiteral("Label%1").arg(6 + i));
        label->setGeometry(6, keyTop + keyRows[i], 138, 22);
        *keyLabels[i] = label;
    }
    Label6->setText(tr("# = Student Name"));
    BitBtn10 = new BitBtn(tr("User Defined"), StockIcon(StockGlyph::Abort),
                          BitBtn::Placement::Below, GroupBox3);
    BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
    BitBtn10->setGeometry(14, keyTop + 135, 115, 42);

    auto makeButton = [this](const char* name, const QString& caption, StockGlyph glyph,
                             const QColor& colour, int px, bool bold, int x, int y) {
        auto* b = new BitBtn(caption, StockIcon(glyph), BitBtn::Placement::Below, Panel2);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(ArialPx(px, bold));
        SetTextColour(b, colour);
        b->move(x, y);
        // Sized only after the font is set, because the size hint depends on it.
        b->resize(b->sizeHint());
        return b;
    };
    BitBtn3 =
        makeButton("BitBtn3", tr("New Paragraph"), StockGlyph::Retry, Qt::blue, 16, true, 14, 360);
    BitBtn2 = makeButton("BitBtn2", tr("Copy to Clipboard"), StockGlyph::Yes, QColor(0, 128, 0), 16,
                         true, 4, 416);
    BitBtn1 = makeButton("BitBtn1", tr("Clear"), StockGlyph::Cancel, Qt::red, 19, false, 50, 474);

    Panel5 = new QFrame(Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(8, 536, 152, 40);
    Panel5->setFrameShape(QFrame::Box);
    // Without this the frame would not paint its own background and the orange set below would not
    // show.
    Panel5->setAutoFillBackground(true);
    QPalette orange = Panel5->palette();
    orange.setColor(QPalette::Window, QColor(255, 128, 0));
    Panel5->setPalette(orange);
    CheckBox1 = new QCheckBox(tr("Save as ..."), Panel5);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFont(ArialPx(21, true));
    // Black on the orange frame reads clearly (contrast 8.3:1); the orange caption of the
    // original look all but vanished on it.
    SetTextColour(CheckBox1, Qt::black);
    CheckBox1->move(6, 6);
    CheckBox1->resize(CheckBox1->sizeHint());
}

// Builds the class list and its buttons, also placed by hand. The list box ends at 1 + 519 = 520,
// above the first button row at 536, and the last row ends at 616 + 30 = 646, within the minimum
// height of 650.
void TForm1::BuildClassListPanel() {
    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedWidth(172);
    Panel4->setMinimumHeight(650);
    Panel6 = new QFrame(Panel4);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setGeometry(1, 1, 170, 519);
    auto* l = new QVBoxLayout(Panel6);
    l->setContentsMargins(0, 0, 0, 0);
    Memo3 = new QPlainTextEdit(Panel6);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    // The list is read by line, one student to each, so a long line must not look like two.
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    // These instructions are ordinary text in the box and count as its contents until they are
    // replaced or cleared.
    Memo3->setPlainText(QStringLiteral("Put name and gender \nseperated by a comma.\neg\n"
                                       "Maria Camila, f\nJohn, m\n\nIt has to be one name per \n"
                                       "line.\n \n "));
    l->addWidget(Memo3);

    auto makeButton = [this](const char* name, const QString& caption, const QIcon& glyph, int x,
                             int y) {
        auto* b = new BitBtn(caption, glyph, BitBtn::Placement::Left, Panel4);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, y, 75, 30);
        return b;
    };
    BitBtn7 = makeButton("BitBtn7", tr("Hide"), QIcon(), 7, 536);
    BitBtn6 = makeButton("BitBtn6", tr("Go"), StockIcon(StockGlyph::Ok), 87, 536);
    BitBtn5 = makeButton("BitBtn5", tr("Restart"), StockIcon(StockGlyph::Yes), 7, 576);
    BitBtn8 = makeButton("BitBtn8", tr("Clear"), StockIcon(StockGlyph::No), 87, 576);
    BitBtn9 = makeButton("BitBtn9", tr("Scroll"), QIcon(QStringLiteral(":/glyphs/arrow-down.svg")),
                         7, 616);
    BitBtn11 = makeButton("BitBtn11", tr("Scroll"), QIcon(QStringLiteral(":/glyphs/arrow-up.svg")),
                          87, 616);
}

// Connects the controls to member functions. The two helpers take a member function pointer and
// wrap the call in Guarded, because Qt does not support exceptions that leave a slot and pass
// through its event loop. A new menu item or button should be connected through them as well.
void TForm1::ConnectHandlers() {
    auto on = [this](QAction* a, void (TForm1::*handler)()) {
        connect(a, &QAction::triggered, this,
                [this, handler] { Guarded([=] { (this->*handler)(); }); });
    };
    on(MenuItem6, &TForm1::MenuItem6Click);
    on(MenuItem10, &TForm1::MenuItem10Click);
    on(MenuItem2, &TForm1::MenuItem2Click);
    on(MenuItem17, &TForm1::MenuItem17Click);
    on(MenuItem20, &TForm1::MenuItem20Click);
    on(MenuItem18, &TForm1::MenuItem18Click);
    on(MenuItem22, &TForm1::MenuItem22Click);
    on(MenuItem11, &TForm1::MenuItem11Click);
    on(MenuItem12, &TForm1::MenuItem12Click);
    on(MenuItem5, &TForm1::MenuItem5Click);
    on(MenuItem14, &TForm1::MenuItem14Click);
    on(MenuItem15, &TForm1::MenuItem15Click);
    on(MenuItem16, &TForm1::MenuItem16Click);

    auto click = [this](QAbstractButton* b, void (TForm1::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, handler] { Guarded([=] { (this->*handler)(); }); });
    };
    // The User Defined button is BitBtn10 but its handler is BitBtn4Click; there is no BitBtn4
    // control.
    click(BitBtn10, &TForm1::BitBtn4Click);
    click(BitBtn3, &TForm1::BitBtn3Click);
    click(BitBtn2, &TForm1::BitBtn2Click);
    click(BitBtn1, &TForm1::BitBtn1Click);
    click(BitBtn7, &TForm1::BitBtn7Click);
    click(BitBtn6, &TForm1::BitBtn6Click);
    click(BitBtn5, &TForm1::BitBtn5Click);
    click(BitBtn8, &TForm1::BitBtn8Click);
    click(BitBtn9, &TForm1::BitBtn9Click);
    click(BitBtn11, &TForm1::BitBtn11Click);
    // toggled also fires when code changes the box, where clicked would report the user's clicks
    // alone.
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this] { Guarded([this] { CheckBox1Change(); }); });

    connect(TabControl1, &TabControl::Changed, this,
            [this] { Guarded([this] { TabControl1Change(); }); });
    // Each connection captures its own k, so ChooseComment learns which view, 0 to 14, was
    // clicked.
    for (int k = 0; k < kSectionViews; ++k)
        connect(SynEdit[k], &SectionView::Clicked, this,
                [this, k] { Guarded([this, k] { ChooseComment(k); }); });
    // Runs on every change of the report, whether typed or made by code, and outside Guarded, so
    // Memo1Change has to deal with its own errors.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(); });
    Edit1->installEventFilter(this);
    Memo1->installEventFilter(this);
    // The box got its first font before the filter was installed, so that size is taken here;
    // later changes arrive as FontChange events.
    reportFontPoints_ = PointsOf(Memo1->font());
}

// Runs a handler and reports a std::exception it throws; other exception types pass through.
// ReportError returns false when the user wants to end, and exit(1) then asks the event loops to
// stop. An attached SessionEnd still writes the settings when the application announces that it is
// about to quit.
void TForm1::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        if (!app_.ReportError(e))
            QApplication::exit(1);
    }
}

// Watches Edit1 for the end of name entry and Memo1 for font changes. It only observes: the result
// of the base class is returned, so both boxes still handle their events as usual.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The name is left only when the focus moves to another control of this window: not when
    // another window is activated or the box's own menu opens, since the user comes back to go
    // on typing.
    if (watched == Edit1 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Edit1Exit();
    }
    if (watched == Memo1 && event->type() == QEvent::FontChange)
        reportFontPoints_ = PointsOf(Memo1->font());
    return QMainWindow::eventFilter(watched, event);
}

namespace {

// Gathers the shared values and the report font into one record, both for the starting values and
// for writing. The point size comes in separately because the font may be set in pixels, and at
// the very end the font system can no longer be asked.
SettingsRecord RecordOf(const SharedValues& v, const std::string& storedPath, const QFont& font,
                        int points, ColourNumber fontColour) {
    SettingsRecord r;
    r.shortcuts = v.shortcuts;
    r.extraSpace = v.options.extraSpace;
    r.jumpForward = v.options.jumpForward;
    r.singleSexGroup = v.options.singleSexGroup;
    r.bankPath = storedPath;
    r.font.name = font.family().toStdString();
    r.font.size = points;
    r.font.strikeOut = font.strikeOut();
    r.font.underline = font.underline();
    r.font.colour = fontColour;
    r.font.bold = font.bold();
    r.font.italic = font.italic();
    r.colours = v.colours;
    return r;
}

// The counterpart of RecordOf, except for the font: FormCreate puts that on Memo1 itself, where a
// failure can be caught.
void TakeOver(SharedValues& v, std::string& storedPath, const SettingsRecord& r) {
    v.shortcuts = r.shortcuts;
    v.options.extraSpace = r.extraSpace;
    v.options.jumpForward = r.jumpForward;
    v.options.singleSexGroup = r.singleSexGroup;
    storedPath = r.bankPath;
    v.colours = r.colours;
}

} // namespace

// Start-up proper: builds a record of first values, lets the settings file replace what can be
// read, and shares the result. It reports read errors in one message, then sets up the font,
// colours, texts and key lines, and loads the last bank at the end. The shared values must be
// filled before ApplyColourSet and FillKeyLines, which read them.
void TForm1::FormCreate() {
    SharedValues& v = Values();
    setWindowTitle(tr("Quillon"));
    // Reset before the record is made, so that colours the file does not supply keep their first
    // values.
    v.colours = ColourSet{};
    const std::string path = app_.environment.settingsPath.toStdString();
    SettingsRecord record =
        RecordOf(v, StoredBankPath, Memo1->font(), PointsOf(Memo1->font()), ReportFontColour);
    // Whatever goes wrong with the file, start-up goes on with every value it could read.
    const SettingsStart start = StartSettings(path, record);
    TakeOver(v, StoredBankPath, record);
    KeepSettingsBackupAtExit = start.keepBackup;
    if (!start.errors.empty()) {
        // The errors were stored as exception pointers, so each is rethrown to reach its text.
        // Joining them gives the user one box to answer instead of one for each value.
        QStringList texts;
        for (const std::exception_ptr& error : start.errors) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                texts << QuillonApp::ErrorText(e);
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
        // Changes a copy of the box's font, so what is not set here stays as it was. The size is
        // capped at 1000 while still a 64-bit number, so a huge value cannot overflow the int: 12
        // stays 12 and 5000 becomes 1000.
        QFont font = Memo1->font();
        font.setFamily(QString::fromStdString(record.font.name));
        // A size of 0 or less keeps the size the box has.
        if (record.font.size > 0)
            font.setPointSize(static_cast<int>(std::min<std::int64_t>(record.font.size, 1000)));
        font.setStrikeOut(record.font.strikeOut);
        font.setUnderline(record.font.underline);
        font.setBold(record.font.bold);
        font.setItalic(record.font.italic);
        Memo1->setFont(font);
        ReportFontColour = record.font.colour;

        ApplyColourSet();
        SynEdit[0]->SetText(StartText());
        for (int k = 1; k < kSectionViews; ++k)
            SynEdit[k]->SetLines({});
        StatusPanels[0]->setText(tr("Characters = "));
        StatusPanels[1]->setText(tr("Words = "));
        FillKeyLines();
        // Taken once the font and colours are in place and before the bank is loaded, so that
        // Reset All has its values whatever the load does.
        StartupReportFont = Memo1->font();
        StartupReportFontColour = ReportFontColour;
        // Comes last: if it throws, the window already has its font, colours and texts.
        ReloadLastBank(StoredBankPath);
    } catch (const std::exception& e) {
        // Start-up ends here, so the font the box has now is the one Reset All puts back.
        StartupReportFont = Memo1->font();
        StartupReportFontColour = ReportFontColour;
        // The answer is not needed here, because the application keeps a wish to end and gives it
        // through EndRequested().
        app_.ReportError(e);
    }
}

// Shows the first three shortcuts in the key box, each as its character, the male word and the
// female word. It reads the shared table afresh, so it has to run again after the shortcuts
// change.
void TForm1::FillKeyLines() {
    const ShortcutTable& t = Values().shortcuts;
    QLabel* lines[3] = {Label7, Label8, Label9};
    for (std::size_t i = 0; i < 3; ++i) {
        // One arg() call with three values fills the places in a single pass. Chained calls would
        // also replace a %2 or %3 that happened to stand in one of the user's words.
        const QString text = QStringLiteral("%1 = %2 / %3")
                                 .arg(QString(QLatin1Char(kShortcutChars[i])),
                                      DecodeBankText(t.Male(i)), DecodeBankText(t.Female(i)));
        lines[i]->setText(text);
        // A line too long for the box can still be read whole; the words are shown as
        // written, never as markup.
        const bool cut =
            lines[i]->fontMetrics().horizontalAdvance(text) > lines[i]->contentsRect().width();
        // A tool tip may be read as rich text, so the words are escaped, and pre-wrap keeps their
        // spaces. The empty string removes the tip of an earlier, longer text.
        lines[i]->setToolTip(cut ? QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>")
                                       .arg(text.toHtmlEscaped())
                                 : QString());
    }
}

// Applies the shared colours to every section view, hidden ones included, so changing tabs needs
// no recolouring.
void TForm1::ApplyColourSet() {
    const ColourSet& c = Values().colours;
    for (SectionView* view : SynEdit)
        view->SetColours(ToQColor(c.bankBackground), ToQColor(c.bankText));
    // Works on a copy of the present palette, so roles not set here, such as the selection
    // colours, are kept.
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Base, ToQColor(c.reportBackground));
    p.setColor(QPalette::Text, ToQColor(c.reportText));
    Memo1->setPalette(p);
    // The font's stored colour follows the report text colour, so the next write of the settings
    // saves the two alike.
    ReportFontColour = c.reportText;
}

// Collects the present settings and writes them. It lets errors out; WriteSettingsAtEnd and
// WriteSettingsNow catch them and decide how to tell the user. Despite its name it may run while
// the program carries on.
void TForm1::FormClose() {
    SharedValues& v = Values();
    if (v.lastBankPath.empty())
        v.lastBankPath = kNoBankPath;
    SettingsRecord record =
        RecordOf(v, v.lastBankPath, Memo1->font(), reportFontPoints_, ReportFontColour);
    const std::string path = app_.environment.settingsPath.toStdString();
    // The backup must come before WriteSettings, which replaces the file. If it throws, the write
    // is skipped and the flag stays set, so a later call tries the backup again; after a success
    // the flag is cleared, so the next write does not back up the new file over the old one.
    if (KeepSettingsBackupAtExit) {
        // A failure here leaves the file as it is: nothing it held is lost.
        KeepSettingsBackup(path);
        KeepSettingsBackupAtExit = false;
    }
    WriteSettings(path, record);
}

void TForm1::WriteSettingsAtEnd(bool showErrors) {
    // One ending can come here several times: EndSession, closeEvent, the quit signal and the exit
    // handler all call this.
    if (settingsWrittenAtEnd_)
        return;
    // Set before the attempt, not after it. An error box runs its own event loop, in which another
    // request to end may arrive, and that must not start a second write.
    settingsWrittenAtEnd_ = true;
    try {
        FormClose();
    } catch (const std::exception& e) {
        if (showErrors)
            app_.ReportError(e);
        else
            std::fprintf(stderr, "Quillon: %s\n", e.what());
    }
}

// Leaves settingsWrittenAtEnd_ alone, so settings changed after this are still written when the
// program really ends. Errors go to stderr, since the session manager is waiting.
void TForm1::WriteSettingsNow() {
    try {
        FormClose();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Quillon: %s\n", e.what());
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A failed write is shown, and the window closes all the same.
    WriteSettingsAtEnd(true);
    // Accepted whatever the write did, so a settings file that cannot be written never keeps the
    // window open.
    event->accept();
}

// Goes through closeEvent, so Exit writes the settings just as closing the window does.
void TForm1::MenuItem10Click() {
    close();
}

// Sees only keys that the focused control has not used: Enter in the report or the class list
// starts a new line there and does not get this far.
void TForm1::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc reach the class list's Restart and Clear only while the list is shown.
    if (Panel4->isVisible()) {
        // The main keyboard's Enter and the one on the number pad have different key codes, so
        // both are tested.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Guarded([this] { BitBtn5Click(); });
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            Guarded([this] { BitBtn8Click(); });
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace quillon
