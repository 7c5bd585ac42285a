// The main window from the keyboard: the keys that work wherever the focus is (sections, the
// class, the report), the order Tab takes through the window, the access keys (Alt with an
// underlined letter), the standard shortcuts and Help > Keyboard.
#include "app/main_window.h"

#include "workbook/class_work.h"
#include "app/app_services.h"
#include "bank/section_area.h"
#include "bank/section_view.h"
#include "bankedit/bank_editing.h"
#include "classlist/class_list_panel.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "info/help_window.h"
#include "widgets/bitbtn.h"
#include "widgets/user_prompts.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace quillon {

namespace {

// The caption with its letter underlined; a caption without the letter (a translation) keeps
// no access key.
QString WithAccessKey(QString caption, QChar letter) {
    const qsizetype at = caption.indexOf(letter);
    if (at >= 0)
        caption.insert(at, QLatin1Char('&'));
    return caption;
}

// Qt's text boxes take Ctrl+E as the end of the line on this desktop, where End does the same,
// so Edit Comment Bank (Ctrl+E) did nothing while the teacher was in the name or report box,
// where the focus usually is. Left unclaimed by them, the window's command takes it.
class WindowKeysFirst : public QObject {
  public:
    WindowKeysFirst(QList<QKeySequence> keys, QObject* parent)
        : QObject(parent), keys_(std::move(keys)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (keys_.contains(QKeySequence(key->keyCombination())))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QList<QKeySequence> keys_;
};

} // namespace

void TForm1::ConnectKeys() {
    KeyboardItem = new QAction(tr("Keyboard"), this);
    KeyboardItem->setObjectName(QStringLiteral("KeyboardItem"));
    HelpMenu->insertAction(MenuItem12, KeyboardItem);
    connect(KeyboardItem, &QAction::triggered, this,
            [this] { Guarded([this] { KeyboardItemClick(); }); });

    // The platform's own keys beside the F keys.
    MenuItem6->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_O)});
    MenuItem10->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    MenuItem10->setShortcutContext(Qt::WindowShortcut);

    SetAccessKeys();
    AddWindowKeys();
    OrderFocus();
    auto* keysFirst = new WindowKeysFirst({BankEdits->EditBankItem->shortcut()}, this);
    for (QWidget* box : {static_cast<QWidget*>(Student->Edit1), static_cast<QWidget*>(Report->Memo1),
                         static_cast<QWidget*>(ClassList->Memo3)})
        box->installEventFilter(keysFirst);

    // The first view takes its keys once the student is complete; with the focus already
    // there, its highlight shows at once.
    connect(Student->Edit1, &QLineEdit::textChanged, this, [this] { Sections->StudentChanged(); });
    connect(Student->GenderGroup, &QButtonGroup::buttonToggled, this, [this] {
        Sections->StudentChanged();
        StopOnChosenGender();
    });
    StopOnChosenGender();
}

void TForm1::StopOnChosenGender() {
    // Tab stops on the gender chosen (the first when none is), so Space there keeps it; the
    // arrows move to the others. Left to itself the group stops on the button focused last,
    // which after a student from the class list may be the other gender.
    const QList<QAbstractButton*> buttons = Student->GenderGroup->buttons();
    QAbstractButton* stop = buttons.isEmpty() ? nullptr : buttons.first();
    for (QAbstractButton* b : buttons)
        if (b->isChecked()) {
            stop = b;
            break;
        }
    for (QAbstractButton* b : buttons)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TForm1::KeyboardItemClick() {
    App().help()->ShowKeyboardPage();
    Prompts().RunModal(App().help());
}

void TForm1::SetAccessKeys() {
    // One table for the whole window: an Alt key reaches whatever carries its letter, so the
    // menu titles, the buttons and the name caption must each have a letter of their own.
    const auto title = [](QMenu* menu, char letter) {
        menu->setTitle(WithAccessKey(menu->title(), QLatin1Char(letter)));
    };
    const auto button = [](QAbstractButton* b, char letter) {
        if (auto* bitBtn = qobject_cast<BitBtn*>(b))
            bitBtn->SetCaption(WithAccessKey(bitBtn->Caption(), QLatin1Char(letter)));
        else
            b->setText(WithAccessKey(b->text(), QLatin1Char(letter)));
    };
    title(FileMenu, 'F');
    MenuItem2->setText(WithAccessKey(MenuItem2->text(), QLatin1Char('n')));
    title(ToolsMenu, 'T');
    title(HelpMenu, 'H');

    Student->Label1->setText(WithAccessKey(Student->Label1->text(), QLatin1Char('d')));
    Student->Label1->setBuddy(Student->Edit1);
    button(Student->RadioButton1, 'M');
    button(Student->RadioButton2, 'e');
    button(Student->RadioButton3, 'y');
    button(Student->BitBtn10, 'U');
    button(Report->BitBtn3, 'P');
    button(Report->BitBtn2, 'C');
    button(Report->BitBtn1, 'a');
    button(Report->CheckBox1, 'v');
    button(ClassList->BitBtn7, 'i');
    button(ClassList->BitBtn6, 'G');
    button(ClassList->BitBtn5, 'R');
    button(ClassList->BitBtn8, 'l');
    button(ClassList->BitBtn9, 'S');
    button(ClassList->BitBtn11, 'o');

    // Within a menu a letter need only be its own there.
    const QList<QPair<QAction*, char>> items = {
        {MenuItem6, 'O'},         {MenuItem10, 'x'},    {MenuItem17, 'O'}, {MenuItem20, 'C'},
        {MenuItem18, 'N'},        {MenuItem22, 'R'},    {CheckSpellingItem, 'S'},
        {CheckBankItem, 'B'},     {PreferencesItem, 'P'}, {MenuItem11, 'B'}, {KeyboardItem, 'K'},
        {MenuItem12, 'U'},        {MenuItem5, 'O'},     {MenuItem14, 'V'}, {MenuItem15, 'G'},
        {MenuItem16, 'A'},
        {RecentBanksMenu->menuAction(), 'B'},
        {Classes->NewClassItem, 'N'},
        {Classes->OpenClassItem, 'p'},
        {Classes->RecentClassesMenu->menuAction(), 'R'},
        {Classes->CloseClassItem, 'C'},
        {Classes->ClassPropertiesItem, 'a'},
        {Classes->ImportClassListItem, 'I'},
        {Classes->ExportClassReportsItem, 'E'},
        {Classes->ExportThroughTemplateItem, 'T'},
        {Classes->ClassReportsItem, 'l'},
        {BankEdits->EditBankItem, 'E'},
        {BankEdits->AddToBankItem, 'A'}};
    for (const auto& [action, letter] : items)
        action->setText(WithAccessKey(action->text(), QLatin1Char(letter)));
}

void TForm1::AddWindowKeys() {
    const auto key = [this](const QList<QKeySequence>& keys, const std::function<void()>& run) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, run] { Guarded(run); });
    };
    key({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        [this] { Sections->StepSection(1); });
    key({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        [this] { Sections->StepSection(-1); });
    for (int n = 1; n <= 9; ++n)
        key({QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + n))},
            [this, n] { Sections->GoToSection(n - 1); });

    key({QKeySequence(Qt::CTRL | Qt::Key_Down)}, [this] { PressFromKey(ClassList->BitBtn9); });
    key({QKeySequence(Qt::CTRL | Qt::Key_Up)}, [this] { PressFromKey(ClassList->BitBtn11); });
    key({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
        [this] { PressFromKey(Report->BitBtn2); });
    key({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)}, [this] { PressFromKey(Report->BitBtn3); });
}

void TForm1::PressFromKey(QAbstractButton* button) {
    // The class list's buttons answer only while the list is shown.
    if (!button->isVisible() || !button->isEnabled())
        return;
    // A click on the button takes the focus from the name box, which tidies the name first.
    if (Student->Edit1->hasFocus())
        Student->Edit1Exit();
    button->click();
}

void TForm1::OrderFocus() {
    // Tab goes through the window as it is read: the student, the section shown, the report,
    // the buttons, then the class list when it is shown. Hidden views and a hidden class list
    // are passed over.
    QList<QWidget*> order = {Student->Edit1, Student->RadioButton1, Student->RadioButton2,
                             Student->RadioButton3};
    // A view made later takes its place after the view before it (SectionArea::MakeView).
    for (SectionView* view : Sections->MadeViews())
        order << view;
    order << Report->Memo1 << Student->BitBtn10 << Report->BitBtn3 << Report->BitBtn2
          << Report->BitBtn1 << Report->CheckBox1 << ClassList->Memo3 << ClassList->BitBtn7
          << ClassList->BitBtn6 << ClassList->BitBtn5 << ClassList->BitBtn8 << ClassList->BitBtn9
          << ClassList->BitBtn11;
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    // A tab has no place in a report pasted elsewhere, nor in a class list line.
    Report->Memo1->setTabChangesFocus(true);
    ClassList->Memo3->setTabChangesFocus(true);
    Student->Edit1->setFocus(Qt::OtherFocusReason);
}

} // namespace quillon
