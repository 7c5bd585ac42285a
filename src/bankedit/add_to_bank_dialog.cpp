/*
 * Lets the user check one sentence, reword it and choose the bank section it goes in, without
 * touching the bank itself. The constructor builds the fields, joins their signals to Update() and
 * runs it once. From then on a change of the line, the section or the new title goes through
 * Update(), which redraws the previews, picks one warning and decides whether Add to Bank can be
 * pressed. After the dialog is accepted, the caller reads the result from Line(), Section() and
 * NewTitle().
 */
#include "bankedit/add_to_bank_dialog.h"

#include "bank/bank_text.h"
#include "bank/comment_bank.h"
#include "widgets/dialog_look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

AddToBankDialog::AddToBankDialog(const QString& line, const QStringList& titles, int section,
                                 const StudentExpansion& student, bool theyOffered,
                                 const QString& bankName, QWidget* parent)
    : QDialog(parent), student_(student), sectionCount_(static_cast<int>(titles.size())) {
    setObjectName(QStringLiteral("AddToBank"));
    setWindowIcon(ProgramIcon());
    setWindowTitle(tr("Add to Bank - %1").arg(bankName));

    auto* lineLabel = new QLabel(tr("Comment &line:"), this);
    LineEdit = new QLineEdit(line, this);
    LineEdit->setObjectName(QStringLiteral("KeptLine"));
    lineLabel->setBuddy(LineEdit);
    auto* help = new QLabel(tr("# stands for the student's name; ~, ^ and * for their words "
                               "(his, he, him); < and > for your own words."),
                            this);
    help->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(lineLabel, 0, 0);
    grid->addWidget(LineEdit, 0, 1);
    grid->addWidget(help, 1, 1);
    // Caption and text are hidden together, so a form that is not offered leaves no lone caption.
    // The label is still made and returned, because Update() fills all three previews without
    // asking which are shown.
    const auto previewRow = [&](int row, const QString& caption, const char* name, bool shown) {
        auto* label = new QLabel(caption, this);
        auto* text = new QLabel(this);
        text->setObjectName(QString::fromLatin1(name));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        label->setVisible(shown);
        text->setVisible(shown);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(text, row, 1);
        return text;
    };
    PreviewMale = previewRow(2, tr("Male:"), "PreviewMale", true);
    PreviewFemale = previewRow(3, tr("Female:"), "PreviewFemale", true);
    PreviewThey = previewRow(4, tr("They:"), "PreviewThey", theyOffered);

    auto* sectionLabel = new QLabel(tr("&Section:"), this);
    SectionBox = new QComboBox(this);
    SectionBox->setObjectName(QStringLiteral("SectionBox"));
    sectionLabel->setBuddy(SectionBox);
    for (int k = 0; k < titles.size(); ++k) {
        const QString title = CutShort(titles[k]).trimmed();
        SectionBox->addItem(title.isEmpty() ? tr("Section %1").arg(k + 1) : title);
    }
    const bool room = sectionCount_ < kMaxSections;
    SectionBox->addItem(room ? tr("New section...")
                             : tr("New section (the bank has the most sections it can hold)"));
    // The titles take indexes 0 to sectionCount_ - 1, so sectionCount_ is the index of the New
    // section entry. Qt's standard item model keeps an item's flags under this role; storing 0
    // clears them, so the entry is seen but cannot be chosen.
    if (!room) // a disabled entry of the drop-down's model
        SectionBox->setItemData(sectionCount_, 0, Qt::UserRole - 1);
    // With 4 titles a section of 9 becomes 3 and one of -1 becomes 0, so New section is not chosen
    // first by a stray index. With no titles the result is 0, which is then the New section entry
    // itself.
    SectionBox->setCurrentIndex(std::clamp(section, 0, std::max(sectionCount_ - 1, 0)));
    if (sectionCount_ == 0)
        SectionBox->setCurrentIndex(0);
    auto* newLabel = new QLabel(tr("New section &title:"), this);
    NewSectionEdit = new QLineEdit(this);
    NewSectionEdit->setObjectName(QStringLiteral("NewSectionEdit"));
    newLabel->setBuddy(NewSectionEdit);
    grid->addWidget(sectionLabel, 5, 0);
    grid->addWidget(SectionBox, 5, 1);
    grid->addWidget(newLabel, 6, 0);
    grid->addWidget(NewSectionEdit, 6, 1);
    grid->setColumnStretch(1, 1);

    Warning = new QLabel(this);
    Warning->setObjectName(QStringLiteral("Warning"));
    Warning->setTextFormat(Qt::PlainText);
    Warning->setWordWrap(true);

    AddButton = new QPushButton(tr("Add to Bank"), this);
    AddButton->setObjectName(QStringLiteral("AddButton"));
    AddButton->setDefault(true);
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    connect(AddButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton);
    buttons->addWidget(CancelButton);

    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(Warning);
    all->addStretch();
    all->addLayout(buttons);
    resize(640, 320);

    connect(LineEdit, &QLineEdit::textChanged, this, &AddToBankDialog::Update);
    connect(NewSectionEdit, &QLineEdit::textChanged, this, &AddToBankDialog::Update);
    connect(SectionBox, &QComboBox::currentIndexChanged, this, [this] {
        // Update() has to come first: it enables the title box, and a disabled box cannot take the
        // focus.
        Update();
        if (Section() < 0)
            NewSectionEdit->setFocus(Qt::OtherFocusReason);
    });
    Update();
    LineEdit->setFocus(Qt::OtherFocusReason);
}

QString AddToBankDialog::Line() const {
    return LineEdit->text().trimmed();
}

// With 4 sections, indexes 0 to 3 are returned as they are, while 4 (New section) and -1 (nothing
// chosen) both give -1.
int AddToBankDialog::Section() const {
    const int index = SectionBox->currentIndex();
    return index >= 0 && index < sectionCount_ ? index : -1;
}

// Gives whatever is in the box even when an existing section is chosen, so ask Section() first.
QString AddToBankDialog::NewTitle() const {
    return NewSectionEdit->text().trimmed();
}

void AddToBankDialog::Update() {
    const QString line = Line();
    const std::pair<QLabel*, Gender> rows[] = {
        {PreviewMale, Gender::Male}, {PreviewFemale, Gender::Female}, {PreviewThey, Gender::They}};
    for (const auto& [label, gender] : rows) {
        StudentExpansion s = student_;
        s.gender = gender;
        s.reportEmpty = true;
        if (s.name.trimmed().isEmpty())
            s.name = tr("Alex");
        label->setText(CutShort(s.Expand(line).value_or(QString())));
    }
    const bool newSection = Section() < 0;
    NewSectionEdit->setEnabled(newSection);
    QString warning;
    // The tests run in order and the first that fits gives the warning: an empty line is reported
    // before a missing title. The button is enabled exactly when no warning is left.
    if (line.isEmpty())
        warning = tr("Type the line to keep.");
    else if (line == QLatin1String("\""))
        warning = tr("A line that is only a \" would end the section: change it to keep it.");
    else if (newSection && NewTitle().isEmpty())
        warning = tr("Type a title for the new section.");
    Warning->setText(warning);
    Warning->setVisible(!warning.isEmpty());
    AddButton->setEnabled(warning.isEmpty());
}

} // namespace quillon
