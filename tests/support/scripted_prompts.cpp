/*
 * Stands in for real dialogs: a prompt first appends what it was given to shown_, then, if it
 * needs a result, draws the front of answers_ through Take. Recording comes first, so a prompt
 * whose answer is absent or of the wrong type still appears in the list when Take throws. Answers
 * must therefore be pushed in the order the prompts will come up.
 */
#include "support/scripted_prompts.h"

#include <QDialog>

#include <stdexcept>

namespace quillon {

template <typename T> T ScriptedPrompts::Take(const char* kind) {
    if (answers_.empty())
        throw std::logic_error(std::string("no scripted answer left for ") + kind);
    // The answer leaves the queue before its type is checked, so a mismatch uses it up and the
    // next prompt gets the one after it.
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    if (!std::holds_alternative<T>(a))
        throw std::logic_error(std::string("scripted answer of the wrong type for ") + kind);
    return std::get<T>(std::move(a));
}

QStringList ScriptedPrompts::Texts(const QString& kind) const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == kind)
            out << s.text;
    return out;
}

void ScriptedPrompts::Message(QWidget*, const QString& text) {
    shown_.push_back({"message", text, {}, {}});
}

void ScriptedPrompts::Warning(QWidget*, const QString& text) {
    shown_.push_back({"warning", text, {}, {}});
}

void ScriptedPrompts::Information(QWidget*, const QString& text) {
    shown_.push_back({"information", text, {}, {}});
}

bool ScriptedPrompts::Question(QWidget*, const QString& title, const QString& text) {
    // The real box, given no default, makes Yes the default.
    shown_.push_back({"question", text, title, QStringLiteral("Yes")});
    return Take<bool>("question");
}

bool ScriptedPrompts::Choose(QWidget*, const QString& title, const QString& text,
                             const QString& first, const QString& second) {
    // The second caption is recorded as the default, while a scripted true still picks the first.
    shown_.push_back({"choice", text, title, second});
    lastButtons = QStringList{first, second};
    return Take<bool>("choice");
}

bool ScriptedPrompts::Error(QWidget*, const QString& text) {
    // Only a bool at the front is consumed. With a QString next, this returns true and leaves the
    // path for the file dialog that follows; a bool meant for a later question would be taken
    // here.
    shown_.push_back({"error", text, {}, {}});
    // An error nobody scripted means carry on, so a test sees it in the list instead of hanging.
    if (answers_.empty() || !std::holds_alternative<bool>(answers_.front()))
        return true;
    return Take<bool>("error");
}

std::optional<QString> ScriptedPrompts::OpenFile(QWidget*, const QString& title,
                                                 const QString& filter) {
    shown_.push_back({"open", filter, title, {}});
    lastFilter = filter;
    QString path = Take<QString>("open");
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> ScriptedPrompts::SaveFile(QWidget*, const QString& title,
                                                 const QString& folder, const QString& filter,
                                                 const QString& defaultSuffix) {
    shown_.push_back({"save", filter, title, {}});
    lastFilter = filter;
    lastFolder = folder;
    // The suffix is only recorded; the scripted path comes back unchanged, so a test pushes the
    // full file name.
    lastSuffix = defaultSuffix;
    QString path = Take<QString>("save");
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> ScriptedPrompts::PickFolder(QWidget*, const QString& title,
                                                   const QString& folder) {
    // There is no filter here, so the starting folder is the recorded text.
    shown_.push_back({"folder", folder, title, {}});
    lastFolder = folder;
    QString path = Take<QString>("folder");
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QColor> ScriptedPrompts::PickColour(QWidget*, const QColor& initial) {
    // The text is the #rrggbb form, which drops alpha; lastInitialColour keeps the whole colour.
    shown_.push_back({"colour", initial.name(), {}, {}});
    lastInitialColour = initial;
    QColor c = Take<QColor>("colour");
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> ScriptedPrompts::PickFont(QWidget*, const QFont& initial) {
    shown_.push_back({"font", initial.family(), {}, {}});
    lastInitialFont = initial;
    QFont f = Take<QFont>("font");
    if (f.families().isEmpty())
        return std::nullopt;
    return f;
}

void ScriptedPrompts::OpenUrl(const QUrl& url) {
    shown_.push_back({"url", url.toString(), {}, {}});
}

int ScriptedPrompts::RunModal(QDialog* dialog) {
    shown_.push_back({"modal", dialog->windowTitle(), {}, {}});
    // The action is off the queue before it runs, so prompts raised while it works take the
    // answers pushed after it and are listed after this entry.
    ModalAction action = Take<ModalAction>("modal");
    return action(dialog);
}

} // namespace quillon
