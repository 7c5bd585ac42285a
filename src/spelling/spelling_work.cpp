/*
 * Joins one spelling service to the report box, so that the underline, the right-click menu and
 * both checks share its dictionary and known words. The constructor builds the service first, then
 * the underline that uses it, then the menu that uses the underline. Edits to the student or the
 * class list send a fresh set of names to the underline, while the spelling check gathers its own
 * as it starts.
 */
#include "spelling/spelling_work.h"

#include "bank/comment_bank.h"
#include "classlist/class_list_panel.h"
#include "common/shared_values.h"
#include "compose/report_panel.h"
#include "compose/student_panel.h"
#include "spelling/bank_check_window.h"
#include "spelling/check_spelling_dialog.h"
#include "spelling/spell_highlighter.h"
#include "spelling/spelling_menu.h"
#include "spelling/spelling_service.h"
#include "widgets/user_prompts.h"

#include <QFileInfo>
#include <QPlainTextEdit>

namespace quillon {

SpellingWork::SpellingWork(WindowPanels panels, Preferences& preferences,
                           const SharedValues& values, UserPrompts& prompts,
                           std::function<void(const std::exception&)> errorHandler, QWidget* window)
    : QObject(window), panels_(panels), values_(values), prompts_(prompts), window_(window) {
    setObjectName(QStringLiteral("SpellingWork"));
    Service = new SpellingService(preferences, QString::fromLatin1(kSystemDictionaryFolder),
                                  SpellingService::DefaultPersonalListPath(), this);
    // Set before anything below can open a dictionary, since without a handler the service throws
    // its file errors.
    Service->errorHandler = std::move(errorHandler);
    // A missing dictionary is said once in the status bar, never in a box.
    connect(Service, &SpellingService::statusMessage, this,
            [this](const QString& text) { panels_.report->ShowStatusMessage(text, 15000); });
    Underline = new SpellHighlighter(panels_.report->ReportBox()->document(), *Service);
    new SpellingMenu(panels_.report->ReportBox(), *Underline);
    // Gathers the names anew at each signal, so class names supplied after construction are picked
    // up too.
    const auto names = [this] { Underline->SetNames(NamesInUse()); };
    connect(panels_.student, &StudentPanel::studentEdited, this, names);
    connect(panels_.classList, &ClassListPanel::listEdited, this, names);
}

QStringList SpellingWork::NamesInUse() const {
    QStringList names = panels_.classList->Names();
    if (!panels_.student->Name().isEmpty())
        names << panels_.student->Name();
    // An empty std::function throws when called, and this one stays empty until SetClassNames() is
    // given a source.
    if (classNames_)
        names << classNames_();
    return names;
}

void SpellingWork::CheckSpelling() {
    CheckSpellingDialog::Run(panels_.report->ReportBox(), *Service, NamesInUse(), prompts_,
                             window_);
}

void SpellingWork::CheckBank() {
    const std::string& path = values_.lastBankPath;
    if (path.empty() || path == kNoBankPath) {
        prompts_.Message(window_, tr("Open a comment bank first."));
        return;
    }
    const std::string bytes = ReadCommentBankBytes(path);
    // Only the last part of the path is shown: "banks/maths.txt" gives "maths.txt".
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    BankCheckWindow window(QByteArray::fromStdString(bytes), name, *Service, values_.shortcuts,
                           window_);
    // The window is a local, destroyed on return, so nothing may keep a pointer to it.
    prompts_.RunModal(&window);
}

} // namespace quillon
