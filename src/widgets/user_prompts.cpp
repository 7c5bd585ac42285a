#include "widgets/user_prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace quillon {

namespace {

// Room in a title bar besides the title: the window's icon and up to three buttons of the
// widest common kind.
constexpr int kTitleBarRoom = 170;

// A box is laid out for its text and buttons alone, so one with a short text ("No More Names")
// left the window manager too little width for the title. The width is held by the row of
// buttons, which spans the box and leaves its height alone.
void FitTitle(QMessageBox& box) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int wanted = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    auto* buttons = box.findChild<QDialogButtonBox*>();
    if (!buttons)
        return;
    const QMargins margins = box.layout() ? box.layout()->contentsMargins() : QMargins();
    buttons->setMinimumWidth(wanted - margins.left() - margins.right());
}

// Text from files and the user is never rendered as markup.
int Run(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    FitTitle(box);
    return box.exec();
}

// A box's buttons otherwise take their access letter without Alt. The questions before Copy come
// up just as the teacher goes on typing for the next student, and a typed "C" must not copy a
// report the question stopped: they answer Alt and the letter, Enter, Esc or a click.
class NoBareAccessKeys : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool bare = !(key->modifiers() &
                                (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
            if (bare && !key->text().isEmpty() && key->text().at(0).isLetterOrNumber())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QStringLiteral("Quillon"), text, QMessageBox::Ok, parent);
    Run(box);
}

} // namespace

void QtUserPrompts::Message(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::NoIcon, text);
}

void QtUserPrompts::Warning(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Warning, text);
}

void QtUserPrompts::Information(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, QObject::tr("Information"), text, QMessageBox::Ok,
                    parent);
    Run(box);
}

bool QtUserPrompts::Question(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return Run(box) == QMessageBox::Yes;
}

bool QtUserPrompts::Choose(QWidget* parent, const QString& title, const QString& text,
                           const QString& first, const QString& second) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    NoBareAccessKeys typing(&box);
    box.installEventFilter(&typing);
    yes->installEventFilter(&typing);
    no->installEventFilter(&typing);
    Run(box);
    return box.clickedButton() == yes;
}

bool QtUserPrompts::Error(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillon"), text, QMessageBox::NoButton,
                    parent);
    QPushButton* carryOn = box.addButton(QObject::tr("Carry On"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("End Quillon"), QMessageBox::DestructiveRole);
    box.setDefaultButton(carryOn);
    box.setEscapeButton(carryOn);
    Run(box);
    return box.clickedButton() == carryOn;
}

std::optional<QString> QtUserPrompts::OpenFile(QWidget* parent, const QString& title,
                                               const QString& filter) {
    const QString path = QFileDialog::getOpenFileName(parent, title, QString(), filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtUserPrompts::SaveFile(QWidget* parent, const QString& title,
                                               const QString& folder, const QString& filter,
                                               const QString& defaultSuffix) {
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // The type follows the filter chosen: "PDF (*.pdf)" makes a name typed alone a .pdf.
    QString suffix = defaultSuffix;
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
        static const QRegularExpression ending(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
        const QRegularExpressionMatch m = ending.match(chosen);
        if (m.hasMatch()) {
            suffix = m.captured(1);
            dialog.setDefaultSuffix(suffix);
        }
    });
    // Appending to an existing log is the point, so choosing one asks nothing.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString path = dialog.selectedFiles().constFirst();
    // Qt's own dialog reads a typed name holding " as a list of quoted names and keeps only
    // a piece of it ('Year 9"s class' becomes "s class"): the name is taken as it was typed.
    if (const auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        const QString name = typed->text().trimmed();
        if (name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('/')))
            path = dialog.directory().filePath(name);
    }
    // The system's own dialog may not add the suffix to a new name typed without one.
    const QFileInfo info(path);
    if (!suffix.isEmpty() && info.suffix().isEmpty() && !info.exists())
        path += QLatin1Char('.') + suffix;
    return path;
}

std::optional<QString> QtUserPrompts::PickFolder(QWidget* parent, const QString& title,
                                                 const QString& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(parent, title, folder);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QColor> QtUserPrompts::PickColour(QWidget* parent, const QColor& initial) {
    const QColor colour = QColorDialog::getColor(initial, parent);
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

std::optional<QFont> QtUserPrompts::PickFont(QWidget* parent, const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return font;
}

void QtUserPrompts::OpenUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

int QtUserPrompts::RunModal(QDialog* dialog) {
    return dialog->exec();
}

} // namespace quillon
