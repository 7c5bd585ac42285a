// Stepping through a pasted class list, one student per report.
#include "app/bytes.h"
#include "app/text_box.h"
#include "app/tform1.h"
#include "app/user_prompts.h"
#include "classlist/class_line.h"

#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>

namespace quillon {

void TForm1::MenuItem18Click() {
    Panel4->show();
    NamePosition = 0;
}

void TForm1::BitBtn7Click() {
    Panel4->hide();
}

void TForm1::BitBtn6Click() {
    SetGender(Gender::None);
    // A position past the last line reads as an empty line.
    const QTextBlock block = Memo3->document()->findBlockByNumber(NamePosition);
    const QByteArray line = block.isValid() ? block.text().toUtf8() : QByteArray();
    const std::optional<Student> student = ReadClassLine(Bytes(line));
    if (!student) {
        Prompts().Message(this, tr("No More Names"));
        Edit1->clear();
        return;
    }
    Edit1->setText(QString::fromStdString(student->name));
    SetGender(student->gender);
}

void TForm1::BitBtn5Click() {
    NamePosition = 0;
    BitBtn6Click();
}

void TForm1::BitBtn9Click() {
    if (!Edit1->text().isEmpty())
        ++NamePosition;
    BitBtn6Click();
}

void TForm1::BitBtn11Click() {
    NamePosition = std::max(NamePosition - 1, 0);
    BitBtn6Click();
}

void TForm1::BitBtn8Click() {
    // Esc reaches this from anywhere in the window, so a list cleared by a stray key can be
    // brought back with Ctrl+Z in the list.
    ClearUndoably(Memo3);
}

} // namespace quillon
