/*
 * Two dialogs that ask where and how a class's reports are to be exported; they write no report
 * themselves, and the caller reads the answers through their accessors. In the first, the file's
 * ending and the type box are kept in step in both directions. The second keeps one target for
 * each of its two modes and makes the endings follow the chosen template. Paths are shown with
 * native separators and turned back to forward slashes when read. UpdateButtons decides whether
 * Export can be pressed, so a change that affects the answer has to end there.
 */
#include "workbook/export_dialogs.h"

#include "common/file_io.h"
#include "common/io_error.h"
#include "widgets/user_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

// A box with its Browse button beside it, as one row of a form.
QWidget* WithButton(QWidget* parent, QLineEdit* box, QPushButton* button) {
    // The layout hands both widgets to the new row as their parent. Without margins the box lines
    // up with the form's other fields, and its stretch of 1 gives it the spare width.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(button);
    return row;
}

// For example, Name and ID become "{Name}, {ID}", the form in which they stand in a template.
QString Quoted(const QStringList& placeholders) {
    QStringList quoted;
    for (const QString& name : placeholders)
        quoted << QLatin1Char('{') + name + QLatin1Char('}');
    return quoted.join(QStringLiteral(", "));
}

} // namespace

ExportDialog::ExportDialog(UserPrompts& prompts, const QString& suggestedPath, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("ExportClassReports"));
    setWindowTitle(tr("Export Class Reports"));
    setMinimumWidth(520);

    PathBox = new QLineEdit(QDir::toNativeSeparators(suggestedPath), this);
    PathBox->setObjectName(QStringLiteral("ExportPath"));
    PathBox->setAccessibleName(tr("File"));
    BrowseButton = new QPushButton(tr("Browse..."), this);
    BrowseButton->setObjectName(QStringLiteral("ExportBrowse"));
    TypeBox = new QComboBox(this);
    TypeBox->setObjectName(QStringLiteral("ExportType"));
    TypeBox->setAccessibleName(tr("Type"));
    // Each item carries its format as data, so Format() reads it back without depending on the
    // item's text or position.
    for (ExportFormat format : ExportFormats())
        TypeBox->addItem(FormatFilter(format), static_cast<int>(format));
    // The items were added in the order of ExportFormats(), so a format's position there is its
    // index in the box. A suggested path with no known ending starts as PDF.
    TypeBox->setCurrentIndex(
        static_cast<int>(std::find(ExportFormats().begin(), ExportFormats().end(),
                                   FormatOfPath(suggestedPath).value_or(ExportFormat::Pdf)) -
                         ExportFormats().begin()));
    PerPageBox = new QCheckBox(tr("One student per page (for printing to parents)"), this);
    PerPageBox->setObjectName(QStringLiteral("StudentPerPage"));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only the caption changes; the button keeps its Ok role, so it still raises accepted.
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(tr("&File:"), WithButton(this, PathBox, BrowseButton));
    form->addRow(tr("&Type:"), TypeBox);
    form->addRow(QString(), PerPageBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);

    // Connected after the boxes are filled, so the filling runs no handler. textEdited comes from
    // the user's typing and not from setText, so TypeChosen and Browse can rewrite the path
    // without setting off PathEdited.
    connect(PathBox, &QLineEdit::textEdited, this, &ExportDialog::PathEdited);
    connect(TypeBox, &QComboBox::currentIndexChanged, this, &ExportDialog::TypeChosen);
    connect(BrowseButton, &QPushButton::clicked, this, &ExportDialog::Browse);
    UpdateButtons();
}

QString ExportDialog::Path() const {
    const QString typed = QDir::fromNativeSeparators(PathBox->text().trimmed());
    // An empty box stays empty; otherwise it would turn into a path made of an ending alone.
    return typed.isEmpty() ? typed : WithEnding(typed, Format());
}

ExportFormat ExportDialog::Format() const {
    return static_cast<ExportFormat>(TypeBox->currentData().toInt());
}

ExportOptions ExportDialog::Options() const {
    ExportOptions options;
    // The tick is kept when another type is chosen and the box is greyed, so the type is tested
    // here as well; choosing PDF again brings the tick back.
    options.studentPerPage = Format() == ExportFormat::Pdf && PerPageBox->isChecked();
    return options;
}

void ExportDialog::PathEdited(const QString& text) {
    // An ending typed chooses the type.
    if (const std::optional<ExportFormat> format = FormatOfPath(text)) {
        const int index = TypeBox->findData(static_cast<int>(*format));
        if (index != TypeBox->currentIndex()) {
            // Without the blocker the new index would run TypeChosen, which sets the path's text
            // again and moves the caret while the user is still typing.
            const QSignalBlocker quiet(TypeBox);
            TypeBox->setCurrentIndex(index);
        }
    }
    UpdateButtons();
}

void ExportDialog::TypeChosen() {
    // A type chosen gives the file its ending.
    const QString path = PathBox->text().trimmed();
    // An empty path is left alone, so that choosing a type first does not put a bare ending in the
    // box.
    if (!path.isEmpty())
        PathBox->setText(WithEnding(path, Format()));
    UpdateButtons();
}

void ExportDialog::Browse() {
    // The type shown here is the save dialog's first filter, so it is the one selected.
    QStringList filters = {FormatFilter(Format())};
    for (ExportFormat format : ExportFormats()) {
        if (format != Format())
            filters << FormatFilter(format);
    }
    const std::optional<QString> path =
        prompts_.SaveFile(this, tr("Export Class Reports"), Path(),
                          filters.join(QStringLiteral(";;")), FormatEnding(Format()));
    // Cancelling the save dialog leaves the path and the type as they were.
    if (!path)
        return;
    PathBox->setText(QDir::toNativeSeparators(*path));
    // setText raises no textEdited, so the step that matches the type to the ending is called by
    // hand.
    PathEdited(*path);
}

void ExportDialog::UpdateButtons() {
    PerPageBox->setEnabled(Format() == ExportFormat::Pdf);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!PathBox->text().trimmed().isEmpty());
}

TemplateExportDialog::TemplateExportDialog(UserPrompts& prompts, const ClassDocument& document,
                                           const QString& folder, QWidget* parent)
    : QDialog(parent), prompts_(prompts), document_(document) {
    setObjectName(QStringLiteral("ExportThroughTemplate"));
    setWindowTitle(tr("Export Through Template"));
    setMinimumWidth(560);
    // Both targets start from the class's title in the same folder, one as a document and one as a
    // folder. The .docx ending is provisional, and CheckTemplate changes it to suit the template.
    const QString base = DocumentTitle(document.heading);
    documentTarget_ = QDir(folder).filePath(base + QStringLiteral(".docx"));
    folderTarget_ = QDir(folder).filePath(base);

    TemplateBox = new QLineEdit(this);
    TemplateBox->setObjectName(QStringLiteral("TemplatePath"));
    TemplateBox->setAccessibleName(tr("Template"));
    TemplateBrowse = new QPushButton(tr("Browse..."), this);
    TemplateBrowse->setObjectName(QStringLiteral("TemplateBrowse"));
    OneDocumentButton =
        new QRadioButton(tr("One document for the class, a page per student"), this);
    OneDocumentButton->setObjectName(QStringLiteral("OneDocument"));
    // Set before toggled is connected, so ModeChanged does not run while the widgets it uses are
    // still being made.
    OneDocumentButton->setChecked(true);
    FilePerStudentButton = new QRadioButton(tr("One file per student, in a folder"), this);
    FilePerStudentButton->setObjectName(QStringLiteral("FilePerStudent"));
    TargetBox = new QLineEdit(QDir::toNativeSeparators(documentTarget_), this);
    TargetBox->setObjectName(QStringLiteral("TemplateTarget"));
    TargetBrowse = new QPushButton(tr("Browse..."), this);
    TargetBrowse->setObjectName(QStringLiteral("TargetBrowse"));
    PatternBox = new QLineEdit(QStringLiteral("{Surname} {Forename}.docx"), this);
    PatternBox->setObjectName(QStringLiteral("NamePattern"));
    PatternBox->setAccessibleName(tr("File names"));
    NoteLabel = new QLabel(tr("Placeholders such as {Forename}, {Surname}, {Name}, {ID}, {Class}, "
                              "{Subject}, {Teacher}, {Date} and {Report} are filled in."),
                           this);
    NoteLabel->setObjectName(QStringLiteral("TemplateNote"));
    // The note repeats placeholder names read from the template. As plain text they are shown
    // literally, where the label's automatic format could take them for markup.
    NoteLabel->setTextFormat(Qt::PlainText);
    NoteLabel->setWordWrap(true);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(tr("&Template:"), WithButton(this, TemplateBox, TemplateBrowse));
    form->addRow(QString(), NoteLabel);
    form->addRow(QString(), OneDocumentButton);
    form->addRow(QString(), FilePerStudentButton);
    TargetLabel = new QLabel(tr("&Save as:"), this);
    // The form's field is the row made by WithButton, not the box, so the label's shortcut is tied
    // to TargetBox by hand. ModeChanged changes this label's text later, which is why it is kept
    // as a member.
    TargetLabel->setBuddy(TargetBox);
    form->addRow(TargetLabel, WithButton(this, TargetBox, TargetBrowse));
    form->addRow(tr("File &names:"), PatternBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons_);

    connect(TemplateBrowse, &QPushButton::clicked, this, [this] {
        const std::optional<QString> path =
            prompts_.OpenFile(this, tr("Choose the School's Template"),
                              tr("Document templates (*.docx *.odt);;Word documents "
                                 "(*.docx);;OpenDocument texts (*.odt)"));
        if (!path)
            return;
        TemplateBox->setText(QDir::toNativeSeparators(*path));
        CheckTemplate();
    });
    // editingFinished comes on Return or when the box loses focus, so the template is not read
    // from disk at every key.
    connect(TemplateBox, &QLineEdit::editingFinished, this, &TemplateExportDialog::CheckTemplate);
    // The two buttons share a parent and exclude each other, so one signal covers a switch in
    // either direction.
    connect(OneDocumentButton, &QRadioButton::toggled, this, &TemplateExportDialog::ModeChanged);
    connect(TargetBox, &QLineEdit::textChanged, this, &TemplateExportDialog::UpdateButtons);
    connect(PatternBox, &QLineEdit::textChanged, this, &TemplateExportDialog::UpdateButtons);
    connect(TargetBrowse, &QPushButton::clicked, this, &TemplateExportDialog::BrowseTarget);
    // One document is the starting mode and no toggled signal announced it, so the pattern box is
    // disabled here.
    PatternBox->setEnabled(false);
    UpdateButtons();
}

QString TemplateExportDialog::TemplatePath() const {
    return QDir::fromNativeSeparators(TemplateBox->text().trimmed());
}

bool TemplateExportDialog::FilePerStudent() const {
    return FilePerStudentButton->isChecked();
}

QString TemplateExportDialog::Target() const {
    const QString target = QDir::fromNativeSeparators(TargetBox->text().trimmed());
    // A folder takes no ending, and an empty target stays empty. A document called "Reports"
    // becomes "Reports.docx", or "Reports.odt" with an .odt template.
    if (FilePerStudent() || target.isEmpty())
        return target;
    const QString ending = QLatin1Char('.') + Ending();
    return target.endsWith(ending, Qt::CaseInsensitive) ? target : target + ending;
}

QString TemplateExportDialog::Pattern() const {
    return PatternBox->text().trimmed();
}

QString TemplateExportDialog::Note() const {
    return NoteLabel->text();
}

QString TemplateExportDialog::Ending() const {
    // Given without its dot, which callers put in front. Until a template of a known kind is
    // named, docx stands in.
    return TemplateEnding(TemplateKindOf(TemplatePath()).value_or(TemplateKind::Docx));
}

void TemplateExportDialog::CheckTemplate() {
    const QString path = TemplatePath();
    const std::optional<TemplateKind> kind = TemplateKindOf(path);
    // With no path there is nothing to check, so the note and the targets stay as they are.
    if (path.isEmpty()) {
        UpdateButtons();
        return;
    }
    if (!kind) {
        NoteLabel->setText(tr("Choose a Word document (.docx) or an OpenDocument text (.odt)."));
        UpdateButtons();
        return;
    }
    // The endings of what is written follow the template's type.
    const QString ending = QLatin1Char('.') + TemplateEnding(*kind);
    // In folder mode the box holds the folder, so the document target is taken from it only in the
    // other mode.
    if (!FilePerStudent())
        documentTarget_ = QDir::fromNativeSeparators(TargetBox->text().trimmed());
    const QFileInfo info(documentTarget_);
    // Only an ending that is itself a template type is exchanged: with an .odt template
    // "7B.2.docx" becomes "7B.2.odt", as completeBaseName drops the last ending alone. A name with
    // another ending is left for Target() to complete.
    if (TemplateKindOf(documentTarget_))
        documentTarget_ = QDir(info.path()).filePath(info.completeBaseName() + ending);
    QString pattern = Pattern();
    // The old ending is removed before the new one is added, so "{Surname} {Forename}.docx"
    // becomes "{Surname} {Forename}.odt" and not a name with two endings.
    for (const QString& other : {QStringLiteral(".docx"), QStringLiteral(".odt")}) {
        if (pattern.endsWith(other, Qt::CaseInsensitive))
            pattern.chop(other.size());
    }
    PatternBox->setText(pattern + ending);
    if (!FilePerStudent())
        TargetBox->setText(QDir::toNativeSeparators(documentTarget_));
    try {
        // This reading serves the note alone; the object goes at the end of the block, and the
        // template's path is what the caller gets.
        const SchoolTemplate school(
            QByteArray::fromStdString(ReadWholeFile(path.toStdString(), 64u << 20)), *kind);
        const QStringList found = school.Placeholders();
        // Compared with this class's document, so a placeholder the class cannot fill is named
        // before anything is exported.
        const QStringList unknown = school.Unknown(document_);
        QString note = found.isEmpty() ? tr("The template holds no placeholders.")
                                       : tr("Placeholders: %1.").arg(Quoted(found));
        if (!unknown.isEmpty())
            note += QLatin1Char(' ') +
                    tr("Not known to the class, left as they stand: %1.").arg(Quoted(unknown));
        NoteLabel->setText(note);
    } catch (const IoError& e) {
        NoteLabel->setText(
            tr("Cannot read the template: %1.").arg(QString::fromStdString(e.Description())));
    }
    UpdateButtons();
}

void TemplateExportDialog::ModeChanged() {
    // Each mode keeps what was typed for it.
    if (FilePerStudent()) {
        // The box still shows the text of the mode being left, so it has to be stored before the
        // other target replaces it. The branch below does the same with the folder.
        documentTarget_ = QDir::fromNativeSeparators(TargetBox->text().trimmed());
        TargetBox->setText(QDir::toNativeSeparators(folderTarget_));
        TargetLabel->setText(tr("&Folder:"));
    } else {
        folderTarget_ = QDir::fromNativeSeparators(TargetBox->text().trimmed());
        TargetBox->setText(QDir::toNativeSeparators(documentTarget_));
        TargetLabel->setText(tr("&Save as:"));
    }
    // The pattern names the separate files, so it has no use while one document is written.
    PatternBox->setEnabled(FilePerStudent());
    UpdateButtons();
}

void TemplateExportDialog::BrowseTarget() {
    std::optional<QString> chosen;
    if (FilePerStudent()) {
        chosen = prompts_.PickFolder(this, tr("Folder for the Students' Files"), Target());
    } else {
        const QString ending = Ending();
        chosen = prompts_.SaveFile(this, tr("Export Through Template"), Target(),
                                   ending == QLatin1String("odt") ? tr("OpenDocument text (*.odt)")
                                                                  : tr("Word document (*.docx)"),
                                   ending);
    }
    // Cancelling leaves the target alone. A new text raises textChanged, which runs UpdateButtons,
    // so it is not called here.
    if (chosen)
        TargetBox->setText(QDir::toNativeSeparators(*chosen));
}

void TemplateExportDialog::UpdateButtons() {
    // The template must have a known ending and the target must not be blank. An empty pattern
    // holds Export back only with a file per student, since the other mode does not use it.
    const bool ready = TemplateKindOf(TemplatePath()).has_value() &&
                       !TargetBox->text().trimmed().isEmpty() &&
                       (!FilePerStudent() || !Pattern().isEmpty());
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(ready);
}

} // namespace quillon
