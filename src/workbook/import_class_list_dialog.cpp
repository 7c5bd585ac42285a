/*
 * Reads a class list file while the dialog is being built and shows what was found before the user
 * accepts it. The constructor creates the widgets, then passes the file's bytes through
 * ImportClassList to Show, which fills the table, the class list lines, the student records and
 * the summary text. A read or import failure ends in error_ instead, which is shown in the
 * summary's place with the table hidden. The free functions turn the import's column numbers and
 * enum values into the words of the summary.
 */
#include "workbook/import_class_list_dialog.h"

#include "common/file_io.h"
#include "common/io_error.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillon {

namespace {

// A class list export is small; anything this large is not one.
constexpr std::size_t kMaxBytes = 16u << 20;

// Columns count from 0 in the import and from 1 on screen: index 2 with the heading " Surname "
// becomes "Surname" (column 3). An index outside the header gives empty quotes instead of reading
// past its end.
QString Heading(const ClassListImport& imported, int column) {
    const QString text =
        column >= 0 && column < static_cast<int>(imported.header.size())
            ? QString::fromStdString(imported.header[static_cast<std::size_t>(column)]).trimmed()
            : QString();
    return QStringLiteral("\"%1\" (column %2)").arg(text).arg(column + 1);
}

// Anything but a semicolon or a tab is reported as commas.
QString SeparatorName(char separator) {
    switch (separator) {
    case ';':
        return QStringLiteral("semicolons");
    case '\t':
        return QStringLiteral("tabs");
    default:
        return QStringLiteral("commas");
    }
}

QString EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8WithBom:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16:
        return QStringLiteral("UTF-16");
    case TextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return QString();
}

QString GenderShown(GenderLetter letter) {
    switch (letter) {
    case GenderLetter::Male:
        return QStringLiteral("m");
    case GenderLetter::Female:
        return QStringLiteral("f");
    case GenderLetter::X:
        return QStringLiteral("x");
    case GenderLetter::Blank:
        break;
    }
    // Blank arrives here through its break, so that student's gender cell is empty.
    return QString();
}

} // namespace

QString MissingPart(const ClassListImport& imported) {
    const ImportColumns& c = imported.columns;
    // One column holding whole names leaves nothing missing, whatever the other columns are. A
    // negative index means the column was not taken.
    if (c.name >= 0)
        return QString();
    // A preferred name or preferred surname counts as much as the plain one, so either is enough.
    const bool firsts = c.firstName >= 0 || c.preferredName >= 0;
    const bool surnames = c.surname >= 0 || c.preferredSurname >= 0;
    // A first name alone is a class list a teacher may want; a surname column passed over is a
    // heading the import did not know, and the teacher should hear of it before OK.
    if (!surnames && imported.unusedSurname >= 0)
        return QObject::tr(" No surname column used, though %1 looks like one: the names are "
                           "first names only.")
            .arg(Heading(imported, imported.unusedSurname));
    if (!firsts && imported.unusedFirstName >= 0)
        return QObject::tr(" No first name column used, though %1 looks like one: the names are "
                           "surnames only.")
            .arg(Heading(imported, imported.unusedFirstName));
    // The general sentences come last: tested earlier, they would hide the ones above that name
    // the heading passed over.
    if (!surnames)
        return QObject::tr(" No surname column: the names are first names only.");
    if (!firsts)
        return QObject::tr(" No first name column: the names are surnames only.");
    return QString();
}

QString ColumnsUsed(const ClassListImport& imported) {
    const ImportColumns& c = imported.columns;
    QStringList parts;
    if (c.firstName >= 0)
        parts << QStringLiteral("first name %1").arg(Heading(imported, c.firstName));
    if (c.preferredName >= 0)
        parts << QStringLiteral("preferred name %1").arg(Heading(imported, c.preferredName));
    if (c.surname >= 0)
        parts << QStringLiteral("surname %1").arg(Heading(imported, c.surname));
    if (c.preferredSurname >= 0)
        parts << QStringLiteral("preferred surname %1").arg(Heading(imported, c.preferredSurname));
    if (c.name >= 0)
        parts << QStringLiteral("name %1").arg(Heading(imported, c.name));
    // Gender is mentioned even when absent, so the list is never empty. With first name at 0,
    // surname at 1 and the rest at -1 it reads: first name "Forename" (column 1), surname
    // "Surname" (column 2), no gender column.
    parts << (c.gender >= 0 ? QStringLiteral("gender %1").arg(Heading(imported, c.gender))
                            : QStringLiteral("no gender column"));
    if (c.id >= 0)
        parts << QStringLiteral("ID %1").arg(Heading(imported, c.id));
    return parts.join(QStringLiteral(", "));
}

ImportClassListDialog::ImportClassListDialog(const QString& path, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ImportClassList"));
    setWindowTitle(tr("Import Class List - %1").arg(QFileInfo(path).fileName()));
    resize(520, 460);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ImportSummary"));
    // The summary quotes headings taken from the file; as plain text, a heading that looks like
    // markup is shown as written.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);

    preview_ = new QTableWidget(0, 2, this);
    preview_->setObjectName(QStringLiteral("ImportPreview"));
    preview_->setAccessibleName(tr("Students to import"));
    preview_->setHorizontalHeaderLabels({tr("Name"), tr("Gender")});
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->verticalHeader()->hide();
    preview_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(preview_);
    layout->addWidget(buttons_);

    // This must follow the creation of the widgets, because Show writes straight into summary_ and
    // preview_.
    try {
        Show(ImportClassList(ReadWholeFile(path.toStdString(), kMaxBytes)));
    } catch (const IoError& e) {
        error_ = tr("Cannot read \"%1\": %2.")
                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(e.Description()));
    } catch (const ImportError& e) {
        error_ = tr("No class list in \"%1\": %2")
                     .arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        error_ = tr("Cannot read \"%1\": not enough memory.").arg(QDir::toNativeSeparators(path));
    }
    if (!error_.isEmpty()) {
        summary_->setText(error_);
        preview_->hide();
    }
    // Tests the lines and not error_, so an import that returned without any students leaves OK
    // disabled too.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!lines_.isEmpty());
}

// Called once, from the constructor: lines_ is appended to here, so a second call would add to the
// first call's lines while students_ was replaced.
void ImportClassListDialog::Show(const ClassListImport& imported) {
    // The ID and the columns kept beside the name and gender, as the first student has them.
    QStringList headings = {tr("Name"), tr("Gender"), tr("ID")};
    QStringList kept;
    if (!imported.students.empty()) {
        // The first student's fields name the columns for all rows, and the rows are filled by
        // position, so the students need the same fields in the same order.
        for (const auto& field : imported.students.front().record.fields) {
            headings << QString::fromStdString(field.first);
            kept << QStringLiteral("\"%1\"").arg(QString::fromStdString(field.first));
        }
    }
    // The column count comes before the labels because labels beyond the existing columns are
    // dropped; two kept fields make five columns. The row count likewise comes before the items.
    preview_->setColumnCount(static_cast<int>(headings.size()));
    preview_->setHorizontalHeaderLabels(headings);
    preview_->setRowCount(static_cast<int>(imported.students.size()));
    int row = 0;
    for (const ClassStudent& student : imported.students) {
        const auto cell = [this, row](int column, const std::string& text) {
            preview_->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
        };
        cell(0, student.name);
        preview_->setItem(row, 1, new QTableWidgetItem(GenderShown(student.gender)));
        cell(2, student.record.schoolId);
        // Columns 0 to 2 are name, gender and ID, so the first kept field goes into column 3.
        int column = 3;
        for (const auto& field : student.record.fields)
            cell(column++, field.second);
        // Added in the order of the students, so a line and the student it came from share the
        // same index.
        lines_ << QString::fromStdString(ClassListLine(student));
        ++row;
    }
    // Every column as wide as its longest text, the names' whole: with an ID and kept columns
    // beside them a stretched name column was left the little room they did not take.
    QHeaderView* header = preview_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    students_ = imported.students;
    const int found = static_cast<int>(imported.students.size());
    // The sentences after the first begin with their own space, so an optional one can be left out
    // without leaving a gap.
    QString text =
        (found == 1 ? tr("1 student found.") : tr("%1 students found.").arg(found)) +
        tr(" Columns used: %1.").arg(ColumnsUsed(imported)) +
        (kept.isEmpty() ? QString()
                        : tr(" Kept with each student: %1.").arg(kept.join(QStringLiteral(", ")))) +
        tr(" Read as %1, separated by %2.")
            .arg(EncodingName(imported.encoding), SeparatorName(imported.separator));
    text += MissingPart(imported);
    if (imported.skippedRows == 1)
        text += tr(" 1 row without a name left out.");
    else if (imported.skippedRows > 1)
        text += tr(" %1 rows without a name left out.").arg(imported.skippedRows);
    // One argument fills both places here, since arg replaces each occurrence of the
    // lowest-numbered marker. The plural needs two arguments, the count and the limit.
    if (imported.cutNames == 1)
        text += tr(" 1 name longer than %1 characters cut to %1.").arg(kLongestImportedName);
    else if (imported.cutNames > 1)
        text += tr(" %1 names longer than %2 characters cut to %2.")
                    .arg(imported.cutNames)
                    .arg(kLongestImportedName);
    summary_->setText(text);
}

QString ImportClassListDialog::Summary() const {
    // Taken from the label itself, so it gives the error text when reading failed.
    return summary_->text();
}

} // namespace quillon
