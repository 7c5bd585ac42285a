/*
 * Puts a class's properties into a form and reads the form back as a new ClassProperties. The
 * constructor fills the boxes and keeps the file name; Properties() needs that name later to tell
 * a typed class name from the one shown by default. Nothing is stored here: the caller asks for
 * Properties() once the dialog has been accepted.
 */
#include "workbook/class_properties_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

QLineEdit* Box(QWidget* parent, const char* name, const std::string& text, bool readOnly) {
    auto* box = new QLineEdit(QString::fromStdString(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(readOnly);
    return box;
}

// Besides the ends, simplified() closes up blanks inside the text: " Year  7 " is taken as "Year
// 7".
std::string Taken(const QLineEdit* box) {
    return box->text().simplified().toStdString();
}

} // namespace

ClassPropertiesDialog::ClassPropertiesDialog(const ClassProperties& properties,
                                             const QString& fileName, bool readOnly,
                                             QWidget* parent)
    : QDialog(parent), fileName_(fileName) {
    setObjectName(QStringLiteral("ClassProperties"));
    setWindowTitle(tr("Class Properties"));

    // With no name of its own the class shows the file name here; Properties() turns an untouched
    // box back into an empty name, so the default is not stored as if it had been typed.
    ClassNameBox = Box(this, "ClassNameBox",
                       properties.className.empty() ? fileName.toStdString()
                                                    : properties.className,
                       readOnly);
    SubjectBox = Box(this, "SubjectBox", properties.subject, readOnly);
    TeacherBox = Box(this, "TeacherBox", properties.teacher, readOnly);
    TermBox = Box(this, "TermBox", properties.term, readOnly);
    TermBox->setPlaceholderText(tr("e.g. Summer term 2026"));
    NameInReportsBox = new QComboBox(this);
    NameInReportsBox->setObjectName(QStringLiteral("NameInReportsBox"));
    NameInReportsBox->addItem(tr("Preferred or first name"));
    NameInReportsBox->addItem(tr("Full name"));
    // The index follows the order of the two addItem calls above, and Properties() reads it the
    // same way: 1 is Full, anything else PreferredOrFirst. Change all three together.
    NameInReportsBox->setCurrentIndex(properties.nameInReports == NameInReports::Full ? 1 : 0);
    // A combo box has no read-only state like a line edit's, so it is disabled instead.
    NameInReportsBox->setEnabled(!readOnly);

    auto* form = new QFormLayout;
    const auto row = [this, form](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row(tr("Class &name:"), ClassNameBox);
    row(tr("&Subject:"), SubjectBox);
    row(tr("&Teacher:"), TeacherBox);
    row(tr("Term or &date:"), TermBox);
    row(tr("Name used in &reports:"), NameInReportsBox);

    auto* note = new QLabel(tr("The name used in reports is what # stands for and the class list "
                               "shows; Class Reports and the exports use the full name."),
                            this);
    note->setObjectName(QStringLiteral("ClassPropertiesNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);

    // Close has the reject role, so a read-only dialog has no button that ends in accept().
    Buttons = new QDialogButtonBox(
        readOnly ? QDialogButtonBox::Close : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
        this);
    Buttons->setObjectName(QStringLiteral("ClassPropertiesButtons"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(Buttons);
}

ClassProperties ClassPropertiesDialog::Properties() const {
    ClassProperties properties;
    properties.className = Taken(ClassNameBox);
    // Both sides are simplified before they are compared: a file called "7B  Maths" with two
    // blanks still equals the box's "7B Maths".
    if (QString::fromStdString(properties.className) == fileName_.simplified())
        properties.className.clear();
    properties.subject = Taken(SubjectBox);
    properties.teacher = Taken(TeacherBox);
    properties.term = Taken(TermBox);
    properties.nameInReports = NameInReportsBox->currentIndex() == 1
                                   ? NameInReports::Full
                                   : NameInReports::PreferredOrFirst;
    return properties;
}

} // namespace quillon
