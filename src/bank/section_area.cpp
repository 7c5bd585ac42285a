#include "bank/section_area.h"

#include "bank/bank_text.h"
#include "bank/section_view.h"
#include "bank/tab_control.h"
#include "common/current_student.h"
#include "common/file_io.h"
#include "common/io_error.h"
#include "common/shared_values.h"
#include "info/web_addresses.h"
#include "widgets/colour.h"
#include "widgets/user_prompts.h"

#include <QGridLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

namespace quillon {

namespace {

// The first `count` lines of a join by LF.
QStringList LinesOfJoin(const QString& joined, int count) {
    QStringList lines;
    if (count <= 0)
        return lines;
    lines = joined.split(QLatin1Char('\n'));
    if (lines.size() > count)
        lines.erase(lines.begin() + count, lines.end());
    return lines;
}

} // namespace

SectionArea::SectionArea(SharedValues& values, UserPrompts& prompts, CurrentStudent& student,
                         Guard guard, QWidget* parent)
    : QFrame(parent), values_(values), prompts_(prompts), student_(student),
      guard_(std::move(guard)) {
    setObjectName(QStringLiteral("Panel1"));
    setMinimumWidth(50);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    TabControl1 = new TabControl(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    l->addWidget(TabControl1);

    page_ = new QVBoxLayout(TabControl1->PageArea());
    page_->setContentsMargins(0, 0, 0, 0);
    page_->setSpacing(0);
    // All fifteen views share one cell; only the selected tab's view is visible.
    auto* stack = new QGridLayout();
    views_ = stack;
    stack->setContentsMargins(0, 0, 0, 0);
    MakeView(0);
    // The first view's keys wait for the student, as its clicks do.
    made_[0]->SetKeysWhen([this] { return student_.Complete(); });
    page_->addLayout(stack, 1);
    connect(TabControl1, &TabControl::Changed, this,
            [this] { guard_([this] { TabControl1Change(); }); });
    NameViews();
}

SectionView* SectionArea::SynEdit(int k) const {
    if (k < 0 || k >= kMaxSections)
        return nullptr;
    // Made on first use: what the view shows is the area's, not a change to it.
    return made_[static_cast<std::size_t>(k)] ? made_[static_cast<std::size_t>(k)]
                                              : const_cast<SectionArea*>(this)->MakeView(k);
}

std::vector<SectionView*> SectionArea::MadeViews() const {
    std::vector<SectionView*> views;
    for (SectionView* view : made_)
        if (view)
            views.push_back(view);
    return views;
}

SectionView* SectionArea::MakeView(int k) {
    const auto at = static_cast<std::size_t>(k);
    auto* view = new SectionView(k != 0, TabControl1->PageArea());
    view->setObjectName(QStringLiteral("SynEdit%1").arg(k + 1));
    made_[at] = view;
    views_->addWidget(view, 0, 0);
    if (k != 0)
        view->hide();
    connect(view, &SectionView::Clicked, this,
            [this, k] { guard_([this, k] { ChooseComment(k); }); });
    connect(view, &SectionView::removeAsked, this, [this, k](int line) {
        guard_([this, k, line] { emit commentRemoveAsked(SynEdit(k)->LineText(line)); });
    });
    if (colours_)
        view->SetColours(ToQColor(colours_->bankBackground), ToQColor(colours_->bankText));
    ViewLines& lines = unmadeLines_[at];
    view->SetJoinedLines(lines.joined, lines.count);
    lines = ViewLines();
    NameView(k);
    // In the keys' order where it would have stood: after the view before it.
    for (int before = k - 1; before >= 0; --before)
        if (SectionView* previous = made_[static_cast<std::size_t>(before)]) {
            QWidget::setTabOrder(previous, view);
            break;
        }
    emit viewMade(view);
    return view;
}

void SectionArea::SetViewLines(int k, QString joined, int count) {
    const auto at = static_cast<std::size_t>(k);
    if (made_[at])
        made_[at]->SetJoinedLines(joined, count);
    else
        unmadeLines_[at] = {std::move(joined), count};
}

void SectionArea::SetViewText(int k, const QString& text) {
    auto [joined, count] = SectionView::JoinLines(text);
    SetViewLines(k, std::move(joined), count);
}

void SectionArea::NameViews() {
    // A screen reader names each view as its tab: the section's title, or its number where the
    // bank gives none.
    TabControl1->Bar()->setAccessibleName(tr("Sections"));
    for (int k = 0; k < kMaxSections; ++k)
        NameView(k);
}

void SectionArea::NameView(int k) {
    const QStringList captions = TabControl1->Captions();
    const QString caption = k < captions.size() ? CutShort(captions[k]).trimmed() : QString();
    const QString name = caption.isEmpty() ? tr("Section %1").arg(k + 1) : caption;
    if (SectionView* view = made_[static_cast<std::size_t>(k)]) {
        view->setAccessibleName(name);
        view->SetDescription(
            tr("Section %1 of the comment bank. Choosing a line adds that comment to the report.")
                .arg(k + 1));
    }
    if (k < TabControl1->Count())
        TabControl1->Bar()->setAccessibleTabName(k, name);
}

QString SectionArea::StartText() {
    return QStringLiteral("To Start :\r\n"
                          "Click on File and open the required Comment Statement Bank\r\n"
                          "that you have downloaded from our website.\r\n"
                          "Then Add name and gender of students.\r\n"
                          "Any Questions please email ") +
           ContactEmailAddress();
}

void SectionArea::PlaceBelowViews(QWidget* widget) {
    widget->setParent(TabControl1->PageArea());
    page_->addWidget(widget);
}

void SectionArea::PlaceAboveTabs(QWidget* widget) {
    auto* l = static_cast<QVBoxLayout*>(layout());
    l->insertWidget(0, widget);
}

void SectionArea::PlaceOverViews(QWidget* widget) {
    widget->setParent(TabControl1->PageArea());
    views_->addWidget(widget, 0, 0);
    widget->setVisible(viewsCovered_);
}

void SectionArea::CoverViews(bool covered) {
    viewsCovered_ = covered;
    // With no tabs, the first view holds the start text.
    ShowView(TabControl1->Count() == 0 ? 0 : TabIndex());
}

void SectionArea::ShowView(int index) {
    // A view that had the focus hands it to the one shown in its place, so a comment chosen
    // from the keyboard with Jump Forward leaves the keys in the next section. Asked of the
    // window, which knows its focus even while a message box is in front. The new view is
    // shown first: hiding the focused one would send the focus elsewhere.
    const QWidget* focus = window()->focusWidget();
    const bool viewHadFocus = std::find(made_.cbegin(), made_.cend(), focus) != made_.cend();
    SectionView* shown =
        !viewsCovered_ && index >= 0 && index < kMaxSections ? SynEdit(index) : nullptr;
    if (shown) {
        shown->show();
        if (viewHadFocus)
            shown->setFocus(Qt::OtherFocusReason);
    }
    for (SectionView* view : made_)
        if (view && view != shown)
            view->hide();
    if (shown)
        emit viewShown(index);
}

void SectionArea::SectionsReplaced() {
    ShowView(0);
    NameViews();
    emit sectionsChanged();
}

void SectionArea::ShowStartText() {
    made_[0]->SetText(StartText());
    for (int k = 1; k < kMaxSections; ++k)
        SetViewLines(k, QString(), 0);
}

void SectionArea::MenuItem6Click() {
    const std::optional<QString> path = prompts_.OpenFile(
        this, QString(), tr("Comment Bank and Text files only (*.txt *.qbk *.qba)"));
    if (!path)
        return;
    OpenCommentBank(*path);
}

void SectionArea::OpenCommentBank(const QString& path) {
    values_.lastBankPath = path.toStdString();
    LoadCommentBank();
}

void SectionArea::ReloadLastBank(const std::string& storedPath) {
    // A folder at the path is no bank file: it counts as missing.
    std::error_code ec;
    if (!storedPath.empty() && FileExists(storedPath) &&
        !std::filesystem::is_directory(std::filesystem::u8path(storedPath), ec)) {
        values_.lastBankPath = storedPath;
        LoadCommentBank();
    } else if (storedPath != kNoBankPath) {
        prompts_.Message(this, tr("The previous comment bank used, cannot be found and loaded."));
    }
}

void SectionArea::LoadCommentBank() {
    for (int k = 0; k < kMaxSections; ++k)
        SetViewLines(k, QString(), 0);
    const std::string path = values_.lastBankPath;
    try {
        ShowCommentBank(ReadCommentBankBytes(path));
    } catch (const std::bad_alloc&) {
        // Said of the file, not of the program, so the user knows which file is too much.
        throw IoError::FromErrno(ENOMEM, path);
    }
    emit bankLoaded(QString::fromStdString(path));
}

void SectionArea::ShowCommentBank(const std::string& bytes) {
    const CommentBankView bank = ParseCommentBankView(bytes);

    emit bankInformationChanged(bank.header ? DecodeBankText(*bank.header)
                                            : tr("Get more comments from ") + HomePageAddress());

    // Every section has its own tab, so tab n always shows section n + 1; only the empty
    // section that a closing separator line opens at the end gets none.
    std::size_t shown = bank.sections.size();
    const auto& last = bank.sections.back();
    if (last.title.empty() && last.comments.empty())
        --shown;
    QStringList captions;
    for (std::size_t k = 0; k < shown; ++k)
        captions << DecodeBankText(bank.sections[k].title);
    TabControl1->SetCaptions(captions);

    for (std::size_t k = 0; k < bank.sections.size(); ++k) {
        // The comments are pieces of the file's bytes, so the bank is held once in the views.
        const std::vector<std::string_view>& comments = bank.sections[k].comments;
        const int count = static_cast<int>(comments.size());
        QString joined;
        // What the view's Text() gives for these lines, made as they are joined rather than
        // by splitting them apart again.
        QString saved;
        for (std::size_t i = 0; i < comments.size(); ++i) {
            if (i > 0)
                joined += QLatin1Char('\n');
            const QString line = DecodeBankText(comments[i]);
            joined += line;
            saved += line;
            saved += QLatin1String("\r\n");
        }
        SetViewLines(static_cast<int>(k), std::move(joined), count);
        SavedSections[k] = std::move(saved);
    }
    // Views past the bank's sections are empty.
    for (auto k = bank.sections.size(); k < SavedSections.size(); ++k) {
        QString saved;
        for (const QString& line : SectionLines(static_cast<int>(k)))
            saved += line + QLatin1String("\r\n");
        SavedSections[k] = saved;
    }

    if (bank.overflow)
        prompts_.Warning(this, tr("The maximum sections allowed in your comment file is 15. Your "
                                  "file has more and the extra sections will not be shown."));

    SectionsReplaced();
}

int SectionArea::TabIndex() const {
    return TabControl1->TabIndex();
}

void SectionArea::SetTabIndex(int index) {
    TabControl1->SetTabIndex(index);
}

void SectionArea::TabControl1Change() {
    if (!student_.Complete()) {
        if (TabIndex() <= 0)
            prompts_.Message(this, tr("Name and gender are both required"));
        else
            SetTabIndex(0); // runs this handler again for the first tab, message included
    }
    ShowView(TabIndex());
}

SectionView* SectionArea::VisibleView() const {
    const int index = TabIndex();
    return index >= 0 && index < kMaxSections ? SynEdit(index) : made_[0];
}

void SectionArea::StepSection(int step) {
    const int count = TabControl1->Count();
    if (count > 0)
        SetTabIndex(((TabIndex() + step) % count + count) % count);
    FocusView();
}

void SectionArea::GoToSection(int index) {
    if (index < 0 || index >= TabControl1->Count())
        return;
    SetTabIndex(index);
    FocusView();
}

void SectionArea::FocusView() {
    // Under the search results the keys stay where they are.
    if (!viewsCovered_)
        VisibleView()->setFocus(Qt::OtherFocusReason);
}

void SectionArea::StudentChanged() {
    made_[0]->ShowHighlight();
}

void SectionArea::ChooseComment(int view) {
    Choose(view, SynEdit(view)->CaretLineText());
}

void SectionArea::ChooseCommentAt(int view, int line) {
    if (view < 0 || view >= kMaxSections || view >= TabControl1->Count())
        return;
    // Changing tab runs its guard: without a name and gender it goes back to the first tab.
    SetTabIndex(view);
    if (TabIndex() != view)
        return;
    Choose(view, SynEdit(view)->LineText(line));
}

void SectionArea::Choose(int view, const QString& line) {
    if (view == 0 && !student_.Complete()) {
        SetTabIndex(TabIndex() + 1);
        return;
    }
    emit commentChosen(line);
    if (values_.options.jumpForward)
        SetTabIndex(TabIndex() + 1);
}

void SectionArea::RestoreSavedSections() {
    for (int k = 0; k < kMaxSections; ++k)
        SetViewText(k, SavedSections[static_cast<std::size_t>(k)]);
}

void SectionArea::ResetToStart() {
    // A tab change like the user's: with no name or gender it shows its message first.
    SetTabIndex(1);
    TabControl1->RemoveAllTabs();
    made_[0]->SetText(StartText());
    SectionsReplaced();
}

void SectionArea::SetColours(const ColourSet& colours) {
    colours_ = colours;
    for (SectionView* view : made_)
        if (view)
            view->SetColours(ToQColor(colours.bankBackground), ToQColor(colours.bankText));
}

bool SectionArea::CommentsShown() const {
    // A bank gives at least one tab; Reset All takes them all away. Before either, the one
    // empty tab shows the start text.
    return TabControl1->Count() > 0;
}

QStringList SectionArea::SectionTitles() const {
    return TabControl1->Captions();
}

QStringList SectionArea::SectionLines(int section) const {
    if (section < 0 || section >= kMaxSections)
        return {};
    if (const SectionView* view = made_[static_cast<std::size_t>(section)])
        return view->Lines();
    const ViewLines& lines = unmadeLines_[static_cast<std::size_t>(section)];
    return LinesOfJoin(lines.joined, lines.count);
}

void SectionArea::SetLineMarks(int view, std::vector<bool> marks) {
    if (view >= 0 && view < kMaxSections)
        SynEdit(view)->SetMarks(std::move(marks));
}

void SectionArea::ClearLineMarks() {
    for (SectionView* view : made_)
        if (view)
            view->ClearMarks();
}

int SectionArea::LineCount(int view) const {
    if (view < 0 || view >= kMaxSections)
        return 0;
    const auto at = static_cast<std::size_t>(view);
    return made_[at] ? made_[at]->LineCount() : unmadeLines_[at].count;
}

void SectionArea::FocusShownView() {
    const int tab = TabIndex();
    if (tab >= 0 && tab < kMaxSections)
        SynEdit(tab)->setFocus(Qt::OtherFocusReason);
}

} // namespace quillon
