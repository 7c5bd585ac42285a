#include "compose/report_panel.h"

#include "bank/bank_text.h"
#include "common/bytes.h"
#include "common/current_student.h"
#include "common/error_text.h"
#include "common/file_io.h"
#include "common/io_error.h"
#include "common/shared_values.h"
#include "compose/expand.h"
#include "compose/length_panel.h"
#include "compose/name_check_prompt.h"
#include "compose/report.h"
#include "compose/report_counts.h"
#include "compose/report_wrap.h"
#include "widgets/bitbtn.h"
#include "widgets/colour.h"
#include "widgets/look.h"
#include "widgets/readable_colour.h"
#include "widgets/text_box.h"
#include "widgets/user_prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace quillon {

namespace {

// A font set in pixels is stored in the points it comes out at.
int PointsOf(const QFont& font) {
    return font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
}

// The characters and words panels of the status bar.
constexpr int kCountPanelWidths[2] = {150, 100};

bool SameFace(const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.pointSize() == b.pointSize() && a.weight() == b.weight() &&
           a.italic() == b.italic() && a.underline() == b.underline() &&
           a.strikeOut() == b.strikeOut();
}

} // namespace

ReportPanel::ReportPanel(SharedValues& values, UserPrompts& prompts, CurrentStudent& student,
                         Guard guard, QWidget* parent)
    : QFrame(parent), values_(values), prompts_(prompts), student_(student) {
    setObjectName(QStringLiteral("Panel3"));
    setFixedHeight(267);
    auto* report = new QVBoxLayout(this);
    report->setContentsMargins(0, 0, 0, 0);
    report->setSpacing(0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(ArialPx(13));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    KeepWrappingLinear(Memo1);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->viewport()->setCursor(Qt::IBeamCursor);
    report->addWidget(Memo1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(23);
    const int widths[3] = {kCountPanelWidths[0], kCountPanelWidths[1], 0};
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
    StatusPanels[0]->setText(tr("Characters = "));
    StatusPanels[1]->setText(tr("Words = "));
    // The start text tells nothing of the keys or the class files; this stays until a bank says
    // more.
    StatusPanels[2]->setText(tr(kNewHere));
    StatusPanels[2]->setToolTip(tr(kNewHereMore));

    // The buttons stand in the student column, below the key box.
    buttons_ = new QFrame(this);
    buttons_->setObjectName(QStringLiteral("ReportButtons"));
    buttons_->setFixedSize(170, 225);
    auto makeButton = [this](const char* name, const QString& caption, StockGlyph glyph,
                             const QColor& colour, int px, bool bold, int x, int y) {
        auto* b = new BitBtn(caption, StockIcon(glyph), BitBtn::Placement::Below, buttons_);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(ArialPx(px, bold));
        SetAccentText(b, colour);
        b->move(x, y);
        b->resize(b->sizeHint());
        return b;
    };
    BitBtn3 =
        makeButton("BitBtn3", tr("New Paragraph"), StockGlyph::Retry, Qt::blue, 16, true, 14, 5);
    BitBtn2 = makeButton("BitBtn2", tr("Copy to Clipboard"), StockGlyph::Yes, QColor(0, 128, 0), 16,
                         true, 4, 61);
    BitBtn1 = makeButton("BitBtn1", tr("Clear"), StockGlyph::Cancel, Qt::red, 19, false, 50, 119);

    Panel5 = new QFrame(buttons_);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(8, 181, 152, 40);
    Panel5->setFrameShape(QFrame::Box);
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

    auto click = [this, guard](QAbstractButton* b, void (ReportPanel::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, guard, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    click(BitBtn3, &ReportPanel::BitBtn3Click);
    click(BitBtn2, &ReportPanel::BitBtn2Click);
    click(BitBtn1, &ReportPanel::BitBtn1Click);
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this, guard] { guard([this] { CheckBox1Change(); }); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        Memo1Change();
        emit reportChanged();
    });
    Memo1->installEventFilter(this);
    fontPoints_ = PointsOf(Memo1->font());
    DescribeForAccessibility();
}

void ReportPanel::PlaceAboveReport(QWidget* bar) {
    // The panel keeps its height: while the bar shows, the box gives up the room.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
}

void ReportPanel::AddStatusWidget(QWidget* widget) {
    StatusBar1->addPermanentWidget(widget);
}

void ReportPanel::ShowStatusMessage(const QString& text, int milliseconds) {
    StatusBar1->showMessage(text, milliseconds);
}

QString ReportPanel::ReportText() const {
    return Memo1->toPlainText();
}

void ReportPanel::LoadReport(const QString& text) {
    ReplaceReport(text);
    Memo1->document()->clearUndoRedoStacks();
}

void ReportPanel::ReplaceReport(const QString& text) {
    if (Memo1->toPlainText() != text)
        ReplaceUndoably(Memo1, text);
}

void ReportPanel::SetReportEditable(bool editable) {
    Memo1->setReadOnly(!editable);
}

void ReportPanel::DescribeForAccessibility() {
    Memo1->setAccessibleName(tr("Report"));
    Memo1->setAccessibleDescription(tr("The student's report. A comment chosen in a section is "
                                       "added at its end; the text can be edited."));
    StatusBar1->setAccessibleName(tr("Report counts"));
    BitBtn3->setAccessibleDescription(tr("Starts a new paragraph in the report."));
    BitBtn2->setAccessibleDescription(tr("Copies the report to the clipboard; with the class "
                                         "list shown, goes on to the next student."));
    // The class list has a Clear button too.
    BitBtn1->setAccessibleName(tr("Clear report"));
    BitBtn1->setAccessibleDescription(tr("Empties the report box for the next student."));
    CheckBox1->setAccessibleName(tr("Save as ... (report log)"));
    CheckBox1->setAccessibleDescription(
        tr("When ticked, each copied report is also added to the end of a text file."));
}

bool ReportPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::FontChange)
        fontPoints_ = PointsOf(Memo1->font());
    return QFrame::eventFilter(watched, event);
}

void ReportPanel::AppendToReport(const QString& text) {
    // Inserting at the end keeps the box's undo history, so Ctrl+Z takes a comment back. The
    // document merges adjacent insertions (typing included) into one undo step while it is
    // marked modified; clearing the mark on both sides makes the comment, and the typing that
    // follows it, steps of their own.
    QTextDocument* doc = Memo1->document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    doc->setModified(false);
    cursor.beginEditBlock();
    cursor.insertText(text);
    cursor.endEditBlock();
    doc->setModified(false);
    Memo1->setTextCursor(cursor);
    Memo1->ensureCursorVisible();
}

std::pair<bool, char> ReportPanel::ReportEnd() const {
    // Only the report's last character and whether it is empty matter, so the whole text is
    // never copied out here: a click costs the same on a long report as on a short one.
    const QTextDocument* doc = Memo1->document();
    const bool reportEmpty = doc->isEmpty();
    char last = '\0';
    if (!reportEmpty) {
        const QChar c = doc->characterAt(doc->characterCount() - 2);
        if (c == QChar::ParagraphSeparator || c == QLatin1Char('\n') || c == QChar::LineSeparator)
            last = '\n';
        else if (c.unicode() < 0x80)
            last = static_cast<char>(c.unicode());
        else
            last = '\x80';
    }
    return {reportEmpty, last};
}

void ReportPanel::AddComment(const QString& commentLine) {
    const QByteArray line = commentLine.toUtf8();
    const QByteArray name = student_.Name().toUtf8();
    const auto [reportEmpty, last] = ReportEnd();
    const std::string comment =
        ExpandShortcutsAfter(Bytes(line), Bytes(name), student_.CurrentGender(), values_.shortcuts,
                             values_.options.extraSpace, reportEmpty, last, theyWords_);
    AppendToReport(WithoutTextBoxBreaks(QString::fromStdString(comment)));
}

CommentReader ReportPanel::Reader() const {
    return {student_.Name().toStdString(), student_.CurrentGender(), values_.shortcuts, theyWords_};
}

bool ReportPanel::RemoveComment(const QString& commentLine) {
    // A report that could not be read is not open to editing, by the keys or by this.
    if (Memo1->isReadOnly())
        return false;
    const QString report = Memo1->toPlainText();
    const QByteArray bytes = report.toUtf8();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::optional<ReportSpan> found =
        FindComment(text, FormsOf(Bytes(commentLine.toUtf8()), Reader()));
    if (!found) {
        ShowStatusMessage(tr("That comment is not in the report as it was added."), 5000);
        return false;
    }
    const ReportSpan span = RemovalSpan(text, *found);
    // Byte offsets to the box's positions: the report's line breaks are one character each in
    // both.
    const auto position = [&bytes](std::size_t offset) {
        return static_cast<int>(
            QString::fromUtf8(bytes.constData(), static_cast<qsizetype>(offset)).size());
    };
    QTextDocument* doc = Memo1->document();
    QTextCursor cursor(doc);
    cursor.setPosition(position(span.begin));
    cursor.setPosition(position(span.end), QTextCursor::KeepAnchor);
    // One step of undo of its own, as a chosen comment is.
    doc->setModified(false);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
    doc->setModified(false);
    // The box's own caret stays where the teacher left it, moved with the text around it.
    return true;
}

StudentExpansion ReportPanel::Expansion() const {
    StudentExpansion s;
    s.name = student_.Name();
    s.gender = student_.CurrentGender();
    s.words = values_.shortcuts;
    s.they = theyWords_;
    s.extraSpace = values_.options.extraSpace;
    std::tie(s.reportEmpty, s.lastChar) = ReportEnd();
    return s;
}

void ReportPanel::Memo1Change() {
    UpdateCounts();
}

void ReportPanel::UpdateCounts() {
    const ReportCounts counts = CountReport(*Memo1->document());
    if (lengthLimit_ > 0 || lengthShown_) {
        // Once a limit has been shown, the panels go on this way to give their look back.
        lengthShown_ = true;
        ShowLengthStatus(
            StatusPanels[0], StatusPanels[1],
            MakeLengthStatus(counts.characters, counts.words, lengthLimit_, lengthUnit_));
        FitCountPanels();
        return;
    }
    StatusPanels[0]->setText(tr("Characters = ") + QString::number(counts.characters));
    StatusPanels[1]->setText(tr("Words = ") + QString::number(counts.words));
}

void ReportPanel::SetLengthLimit(int limit, LengthUnit unit) {
    if (limit == lengthLimit_ && unit == lengthUnit_)
        return;
    lengthLimit_ = limit;
    lengthUnit_ = unit;
    for (int i = 0; i < 2; ++i)
        StatusPanels[i]->setFixedWidth(kCountPanelWidths[i]);
    UpdateCounts();
}

void ReportPanel::FitCountPanels() {
    // "Characters = 1,012 / 1,000" in bold is wider than the panel; it widens to show it whole
    // and stays so while the limit holds, so the panels beside it do not jump at every key.
    for (int i = 0; i < 2; ++i) {
        QLabel* panel = StatusPanels[i];
        const int wanted = panel->sizeHint().width();
        if (wanted > panel->maximumWidth())
            panel->setFixedWidth(wanted);
    }
}

bool ReportPanel::ConfirmCopy() {
    for (const auto& check : copyChecks_)
        if (!check())
            return false;
    if (lengthLimit_ <= 0)
        return true;
    const ReportCounts counts = CountReport(*Memo1->document());
    if (!OverLengthLimit(counts.characters, counts.words, lengthLimit_, lengthUnit_))
        return true;
    // Enter, pressed by habit, must not copy a report the teacher meant to shorten.
    return prompts_.Choose(this, tr("Quillon"),
                           QString::fromStdString(OverLimitQuestion(counts.characters, counts.words,
                                                                    lengthLimit_, lengthUnit_)),
                           tr(kCopyAnyway), tr(kGoBack));
}

void ReportPanel::SetBankInformation(const QString& information) {
    BankInformation = information;
    StatusPanels[2]->setText(CutShort(information));
    StatusPanels[2]->setToolTip(QString());
}

void ReportPanel::BitBtn3Click() {
    AppendToReport(QStringLiteral("\n"));
}

void ReportPanel::BitBtn2Click() {
    if (!ConfirmCopy())
        return;
    const QString report = Memo1->toPlainText();
    Memo1->selectAll();
    if (!report.isEmpty())
        QApplication::clipboard()->setText(report);

    if (CheckBox1->isChecked()) {
        try {
            const QByteArray name = student_.Name().toUtf8();
            const QByteArray text = report.toUtf8();
            AppendReportLogEntry(ReportLogPath.toStdString(), Bytes(name), Bytes(text));
        } catch (const IoError& e) {
            // The report is on the clipboard; the class list waits until the log works.
            prompts_.Message(this, ErrorText(e));
            return;
        }
    }
    emit copied();
}

void ReportPanel::BitBtn1Click() {
    const bool listShown = classListShown_ && classListShown_();
    if (values_.options.confirmClear && !listShown &&
        !prompts_.Question(this, tr("Quillon"),
                           tr("Are you sure you want to clear your Report Box")))
        return;
    ClearReport();
    emit cleared();
}

void ReportPanel::ClearReport() {
    // Ctrl+Z in the box brings a cleared report back.
    ClearUndoably(Memo1);
}

void ReportPanel::CheckBox1Change() {
    if (!CheckBox1->isChecked())
        return;
    const std::optional<QString> path =
        prompts_.SaveFile(this, tr("Save your comments as"),
                          LastReportLogPath.isEmpty() ? QDir::currentPath() : LastReportLogPath,
                          tr("Text file (*.txt)"), QStringLiteral("txt"));
    if (!path) {
        prompts_.Message(this, tr("Save to file was cancelled - You will not save your comments."));
        CheckBox1->setChecked(false);
        window()->setWindowTitle(tr("Quillon"));
        return;
    }
    ReportLogPath = *path;
    LastReportLogPath = *path;
    emit reportLogChosen(ReportLogPath);
    window()->setWindowTitle(tr("Quillon - ") + ReportLogPath);
    try {
        CreateFileIfMissing(ReportLogPath.toStdString());
    } catch (const IoError& e) {
        prompts_.Message(this, ErrorText(e));
    }
}

void ReportPanel::MenuItem2Click() {
    // The dialog opens on the face the box really shows: a stored name such as "arial" may
    // stand for another family here, which the dialog's list would not find. Confirming that
    // face unchanged keeps the font as it was, stored name included.
    const QFont current = Memo1->font();
    const QFontInfo real(current);
    QFont shown = current;
    shown.setFamily(real.family());
    shown.setPointSize(real.pointSize());
    // This platform's font dialog offers no colour, so the report text keeps its colour.
    const std::optional<QFont> font = prompts_.PickFont(this, shown);
    if (font && !SameFace(*font, shown))
        Memo1->setFont(*font);
}

void ReportPanel::ApplyStoredFont(const ReportFontSettings& stored) {
    QFont font = Memo1->font();
    font.setFamily(QString::fromStdString(stored.name));
    // A size of 0 or less keeps the size the box has.
    if (stored.size > 0)
        font.setPointSize(static_cast<int>(std::min<std::int64_t>(stored.size, 1000)));
    font.setStrikeOut(stored.strikeOut);
    font.setUnderline(stored.underline);
    font.setBold(stored.bold);
    font.setItalic(stored.italic);
    Memo1->setFont(font);
    fontColour_ = stored.colour;
}

ReportFontSettings ReportPanel::StoredFont() const {
    const QFont font = Memo1->font();
    ReportFontSettings f;
    f.name = font.family().toStdString();
    f.size = fontPoints_;
    f.strikeOut = font.strikeOut();
    f.underline = font.underline();
    f.colour = fontColour_;
    f.bold = font.bold();
    f.italic = font.italic();
    return f;
}

void ReportPanel::KeepStartFont() {
    startFont_ = Memo1->font();
    startFontColour_ = fontColour_;
}

void ReportPanel::RestoreStartFont() {
    // The font of the program's start comes back whole, its colour included.
    Memo1->setFont(startFont_);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Text, ToQColor(startFontColour_));
    Memo1->setPalette(p);
    fontColour_ = startFontColour_;
}

void ReportPanel::SetColours(const ColourSet& colours) {
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Base, ToQColor(colours.reportBackground));
    p.setColor(QPalette::Text, ToQColor(colours.reportText));
    Memo1->setPalette(p);
    fontColour_ = colours.reportText;
}

} // namespace quillon
