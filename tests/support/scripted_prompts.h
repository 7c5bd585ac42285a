// A UserPrompts that answers from a queue and records every text shown; for tests.
#pragma once

#include "widgets/user_prompts.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <variant>

namespace quillon {

class ScriptedPrompts : public UserPrompts {
  public:
    // One shown box or dialog: its kind ("message", "warning", "information", "question",
    // "choice", "error", "open", "save", "folder", "colour", "font", "url", "modal") and its text.
    struct Shown {
        QString kind;
        QString text;
        QString title;
        // For a question or a choice, the caption of the button Enter presses in the real box.
        QString defaultButton;
    };

    // Answers are taken in order by the prompts that need one. Questions, choices (true for the
    // first button) and errors take a bool, file and folder dialogs a QString (an empty string
    // cancels), pickers a QColor or QFont (an invalid colour cancels), RunModal a callback that
    // acts on the dialog and returns its result code. A QFont with no families cancels the font
    // picker.
    using ModalAction = std::function<int(QDialog*)>;
    using Answer = std::variant<bool, QString, QColor, QFont, ModalAction>;
    // A window run as if its OK were pressed at once, as it was filled in.
    static ModalAction Accepted() {
        return [](QDialog*) { return int(QDialog::Accepted); };
    }

    void Push(Answer answer) { answers_.push_back(std::move(answer)); }
    bool AllAnswersUsed() const { return answers_.empty(); }

    const QList<Shown>& ShownList() const { return shown_; }
    QStringList Texts(const QString& kind) const;
    void ClearShown() { shown_.clear(); }

    void Message(QWidget* parent, const QString& text) override;
    void Warning(QWidget* parent, const QString& text) override;
    void Information(QWidget* parent, const QString& text) override;
    bool Question(QWidget* parent, const QString& title, const QString& text) override;
    bool Choose(QWidget* parent, const QString& title, const QString& text, const QString& first,
                const QString& second) override;
    bool Error(QWidget* parent, const QString& text) override;
    std::optional<QString> OpenFile(QWidget* parent, const QString& title,
                                    const QString& filter) override;
    std::optional<QString> SaveFile(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter, const QString& defaultSuffix) override;
    std::optional<QString> PickFolder(QWidget* parent, const QString& title,
                                      const QString& folder) override;
    std::optional<QColor> PickColour(QWidget* parent, const QColor& initial) override;
    std::optional<QFont> PickFont(QWidget* parent, const QFont& initial) override;
    void OpenUrl(const QUrl& url) override;
    int RunModal(QDialog* dialog) override;

    // What the last file dialog, pickers and choice were given.
    QString lastFilter;
    QString lastFolder;
    QString lastSuffix;
    QColor lastInitialColour;
    QFont lastInitialFont;
    QStringList lastButtons;

  private:
    template <typename T> T Take(const char* kind);

    std::deque<Answer> answers_;
    QList<Shown> shown_;
};

} // namespace quillon
