/*
 * Builds the Help window, which holds one text box per page and shows one of them at a time. The
 * constructor fills the boxes once from PageText; after that, page n is Memos[n - 1] and the tab
 * at index i shows Memos[i]. TabControl1Change puts the current tab's page on show,
 * ShowKeyboardPage swaps the tab strip for the keys page, and hiding the window brings the tabs
 * back. Which of the two modes is on is kept nowhere but in the hidden state of the tab strip.
 */
#include "info/help_window.h"

#include "widgets/dialog_look.h"
#include "info/web_addresses.h"

#include <QIcon>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStringList>
#include <QTabBar>
#include <QVBoxLayout>

namespace quillon {

namespace {

// The platform's tabs are padded so widely that the four captions would not fit the window's
// width, and scroll buttons would hide the last one; this narrows the padding of this strip.
class CompactTabs : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // This metric is the room added to a caption's width, so four tabs spend 4 * 12 = 48
        // pixels on it. Other metrics come from the platform's style as before.
        if (metric == PM_TabBarTabHSpace)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

// Pages count from 1, and a number without a case gives an empty string. The texts are translated
// at the moment of the call, so boxes already filled keep their language. kKeyboardPage must stay
// different from 1 to 4, or the switch does not compile.
QString Thelp::PageText(int page) {
    QStringList lines;
    switch (page) {
    case 1:
        lines = QStringList{
            tr("This program will help Teachers write their reports."),
            QString(),
            tr("Simply load in a text (or QBK or QBA)  file containing your comments."),
            QString(),
            tr("Enter the name and gender of the student."),
            QString(),
            tr("Click on the appropriate comment(s) and then click on the tab"),
            QString(),
            tr("If your comment needs a slight tweak, then click on the "),
            tr("box where it has been pasted and change it."),
            QString(),
            tr("Simply press the \"copy to clipboard\" comment and then paste"),
            tr("it into your document/report"),
            QString(),
            tr("Press Clear and start again. Hope it helps"),
        };
        break;
    case 2:
        // The sample bank at the end is left out of tr(), so its wording is the same in each
        // language. A line with just a quotation mark closes each group, the last one too, as
        // steps 4 and 5 say.
        lines = QStringList{
            tr("If you want to write your own comments, follow these steps"),
            QString(),
            tr("1. Open up Notepad (easiest for the task)."),
            QString(),
            tr("2. Type in a topic title for the group of comments on the first line,"),
            tr("     ie Positive and then press Enter."),
            QString(),
            tr("3. Write your comments each on a new line, but remember to replace all"),
            tr("    gender based comments with appropriate shortcuts."),
            QString(),
            tr("4. If you want to add another title for a new group of comments  "),
            tr("    put quote marks \" on a new line and then the next line put your"),
            tr("    new title. "),
            QString(),
            tr("5. Go to step 3 until you have finished. When complete put \" on the last "),
            tr("line."),
            QString(),
            tr("6. Save it as a .txt file and you have created a comment bank"),
            QString(),
            tr("It should look something like"),
            QString(),
            QStringLiteral("Title 1"),
            QStringLiteral("Comment 1a"),
            QStringLiteral("Comment 1b"),
            QStringLiteral("Comment 1c"),
            QString(),
            QStringLiteral("\""),
            QStringLiteral("Title 2"),
            QString(),
            QStringLiteral("Comment 2a"),
            QStringLiteral("Comment 2b"),
            QStringLiteral("Comment 2c"),
            QString(),
            QString(),
            QStringLiteral("\""),
        };
        break;
    case 3:
        // The address is joined in between two translated pieces, so the texts given to
        // translators do not contain it.
        lines = QStringList{
            tr("If you would like to donate your comment bank for us to offer to other"),
            tr("teachers, please email it to ") + ContactEmailAddress() + tr(", letting us know"),
            tr("which subject and Grade / Key stage you think it is suitable for."),
            QString(),
            tr("Please add any link associated with the comment bank donated (such as"),
            tr("your name, link to school/your site)"),
            QString(),
            tr("You can send it in as a text or word processor document."),
            QString(),
            tr("We will then upload it and allow others to use it free of charge."),
            QString(),
        };
        break;
    case 4:
        lines = QStringList{
            tr("If you have any ideas on how this program can be "),
            tr("improved, or if you have found a bug then please "),
            tr("send me an email to"),
            QString(),
            ContactEmailAddress(),
        };
        break;
    case kKeyboardPage:
        // This list is written by hand: nothing here reads the real shortcuts, so a key changed
        // elsewhere has to be changed here as well. Adjacent literals inside one tr() are joined
        // by the compiler into one string, hence one line of the page, which the box wraps to its
        // width.
        lines = QStringList{
            tr("Every key of the main window."),
            QString(),
            tr("Anywhere in the window"),
            tr("F1: Basic Help"),
            tr("F3 or Ctrl+O: Open Comment Bank"),
            tr("Ctrl+N: New Class"),
            tr("Ctrl+Shift+O: Open Class"),
            tr("Ctrl+Q: Exit"),
            tr("F4: Options"),
            tr("F5: Colours"),
            tr("F6: Scroll Names (shows the class list)"),
            tr("F7: Check Spelling"),
            tr("F8: Class Reports"),
            tr("Ctrl+, (comma): Preferences"),
            tr("Ctrl+F: search the comments"),
            tr("Ctrl+E: Edit Comment Bank"),
            tr("Ctrl+Shift+B: Add to Bank (keeps the report's selected text, or the sentence "
               "the cursor is in)"),
            tr("Alt+F, Alt+T, Alt+H: the File, Tools and Help menus; in a menu, the underlined "
               "letter chooses an item"),
            tr("Alt+N: Font"),
            tr("Alt and the underlined letter of a button: presses it (Alt+D: the name box)"),
            tr("Tab / Shift+Tab: the next / previous control: name, gender, section, report, "
               "buttons, then the class list and its buttons when it is showing"),
            tr("Space or the arrow keys, on Male or Female: choose the gender"),
            QString(),
            tr("Sections"),
            tr("Ctrl+Tab / Ctrl+Shift+Tab: next / previous section"),
            tr("Ctrl+Page Down / Ctrl+Page Up: next / previous section"),
            tr("Alt+1 to Alt+9: sections 1 to 9"),
            QString(),
            tr("In a section"),
            tr("Up / Down: highlight the comment above / below"),
            tr("Page Up / Page Down: move the highlight a page up / down"),
            tr("Home / End: highlight the first / last comment"),
            tr("Enter or Space: add the highlighted comment to the report"),
            tr("Delete: take the highlighted comment out of the report (Remove from Report, "
               "also in the menu of a right click), when it is there as it was added; Ctrl+Z "
               "in the report brings it back"),
            tr("A tick at the right of a comment: it is in the report already"),
            tr("Left / Right: scroll a long comment sideways"),
            tr("Ctrl+C: copy the highlighted comment"),
            QString(),
            tr("In the search bar"),
            tr("Up / Down: highlight a comment found"),
            tr("Enter: add the highlighted comment to the report"),
            tr("Esc: close the search bar"),
            QString(),
            tr("The report"),
            tr("Ctrl+Enter: Copy to Clipboard"),
            tr("Ctrl+Shift+N: New Paragraph"),
            tr("Ctrl+Z: undo the last change to the text being typed"),
            QString(),
            tr("The class"),
            tr("Ctrl+Down / Ctrl+Up: next / previous student, while the class list is showing"),
            tr("With the class list showing and no class file open, where the box with the "
               "focus does not take the key itself (with a class open, neither key leaves the "
               "student or empties the class):"),
            tr("Enter: Restart (back to the first student)"),
            tr("Esc: Clear (empties the class list)"),
            QString(),
            tr("In Edit Comment Bank"),
            tr("Ctrl+N or Insert: add a line after the selected one"),
            tr("F2 or Enter: edit the selected line in place"),
            tr("Delete: delete the selected line (in the sections list: remove the section)"),
            tr("Ctrl+D: duplicate the selected line"),
            tr("Ctrl+Up / Ctrl+Down: move the selected line up / down"),
            tr("Ctrl+Shift+A: sort the section's lines A to Z"),
            tr("Ctrl+Shift+N: add a section"),
            tr("Ctrl+R: rename the section"),
            tr("Ctrl+Shift+Delete: remove the section"),
            tr("Ctrl+Shift+Up / Ctrl+Shift+Down: move the section up / down"),
            tr("Ctrl+Z / Ctrl+Y: undo / redo a change to the bank"),
            tr("Ctrl+S: save the bank"),
            tr("Esc: close the editor"),
        };
        break;
    default:
        break;
    }
    // Line feeds go between items only: "A", "", "B" becomes "A\n\nB", with QString() giving the
    // blank line.
    return lines.join(QLatin1Char('\n'));
}

Thelp::Thelp(QWidget* parent) : QDialog(parent) {
    PrepareFixedDialog(this, QStringLiteral("help"), tr("Help"), 416, 274);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TabControl1 = new QTabBar(this);
    auto* compact = new CompactTabs;
    // setStyle does not take ownership, so the strip is made the style's parent and deletes it.
    compact->setParent(TabControl1);
    TabControl1->setStyle(compact);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setFocusPolicy(Qt::NoFocus);
    TabControl1->setExpanding(false);
    TabControl1->setDrawBase(true);
    // The order has to follow pages 1 to 4, because a tab's index is used directly as the index
    // into Memos.
    for (const QString& caption :
         {tr("Introduction"), tr("Make my own Comments"), tr("Contribute comments"), tr("More...")})
        TabControl1->addTab(caption);
    layout->addWidget(TabControl1);

    for (int i = 0; i < static_cast<int>(Memos.size()); ++i) {
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        memo->setPlainText(PageText(i + 1));
        // Page 4 is the user's own notepad until the program ends.
        memo->setReadOnly(i != 3);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // These are page 2 (i == 1), with 35 lines before any wrapping, and the keys page. The
        // others get no bar, so text added to them has to fit the window's height to be seen at
        // once.
        const bool scrolls = i == 1 || i + 1 == kKeyboardPage;
        memo->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        Memos[i] = memo;
        // A hidden box takes no room in the layout, so the one on show gets all the height the
        // strip leaves.
        layout->addWidget(memo, 1);
    }
    TabControl1->setCurrentIndex(0);
    // The first addTab already made tab 0 current and the signal is not connected yet, so this
    // call is what hides the other boxes.
    TabControl1Change();
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int) { TabControl1Change(); });

    // Each page is named as its tab; the keys page has none.
    TabControl1->setAccessibleName(tr("Help pages"));
    // With four tabs, i from 0 to 3 takes the tab's caption; from 4 on there is no tab and the
    // name is "Keyboard".
    for (int i = 0; i < static_cast<int>(Memos.size()); ++i)
        Memos[i]->setAccessibleName(i < TabControl1->count() ? TabControl1->tabText(i)
                                                             : tr("Keyboard"));
    Memos[3]->setAccessibleDescription(tr("Notes of your own, kept until Quillon closes."));
}

// The current tab is left alone, so ShowTabbedPages can return to it. Hiding the window undoes
// this mode, so it has to be called again for each opening on the keys page. Memos needs at least
// kKeyboardPage entries for the index to be in range.
void Thelp::ShowKeyboardPage() {
    TabControl1->hide();
    for (QPlainTextEdit* memo : Memos)
        memo->hide();
    Memos[kKeyboardPage - 1]->show();
    setWindowTitle(tr("Keyboard"));
}

// The tab index has not changed, so no currentChanged arrives; the direct call is needed to hide
// the keys page and show the tab's own.
void Thelp::ShowTabbedPages() {
    setWindowTitle(tr("Help"));
    TabControl1->show();
    TabControl1Change();
}

// isHidden tells whether the strip itself was hidden, not whether it is on screen, so the answer
// holds while the window is closed too. Testing !isVisible() would report the keys page for any
// closed window.
bool Thelp::ShowsKeyboardPage() const {
    return TabControl1->isHidden();
}

// The boxes are not refilled, so the selected tab and notes typed on page 4 are still there when
// the window is shown again.
void Thelp::hideEvent(QHideEvent* event) {
    // Basic Help opens the window again as it always was.
    ShowTabbedPages();
    QDialog::hideEvent(event);
}

void Thelp::TabControl1Change() {
    for (QPlainTextEdit* memo : Memos)
        memo->hide();
    const int index = TabControl1->currentIndex();
    // currentIndex is -1 when the strip has no tabs; then no page is shown.
    if (index >= 0 && index < static_cast<int>(Memos.size()))
        Memos[index]->show();
}

} // namespace quillon
