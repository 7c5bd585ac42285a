// Every modal interaction of the program goes through this interface, so tests can answer
// message boxes and file dialogs from a script instead of blocking on them.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>

#include <optional>

class QDialog;
class QWidget;

namespace quillon {

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;

    // A plain message with an OK button.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // A warning box with an OK button.
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    // An information box with an OK button.
    virtual void Information(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No buttons and no icon; true for Yes, which Enter answers.
    virtual bool Question(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with two buttons of the given captions and no icon; true for the first. The
    // second, the one that changes nothing, is the default and answers Esc.
    virtual bool Choose(QWidget* parent, const QString& title, const QString& text,
                        const QString& first, const QString& second) = 0;
    // An error box; true when the user carries on, false when the program is to end.
    virtual bool Error(QWidget* parent, const QString& text) = 0;

    // File dialogs; empty when cancelled.
    virtual std::optional<QString> OpenFile(QWidget* parent, const QString& title,
                                            const QString& filter) = 0;
    // A name typed without an ending gets the ending of the filter chosen, else defaultSuffix.
    virtual std::optional<QString> SaveFile(QWidget* parent, const QString& title,
                                            const QString& folder, const QString& filter,
                                            const QString& defaultSuffix) = 0;
    // An existing folder; empty when cancelled.
    virtual std::optional<QString> PickFolder(QWidget* parent, const QString& title,
                                              const QString& folder) = 0;

    // Standard pickers; empty when cancelled.
    virtual std::optional<QColor> PickColour(QWidget* parent, const QColor& initial) = 0;
    virtual std::optional<QFont> PickFont(QWidget* parent, const QFont& initial) = 0;

    // Asks the system to open the address; a failure is not reported.
    virtual void OpenUrl(const QUrl& url) = 0;

    // Shows a window modally and waits; returns its result code.
    virtual int RunModal(QDialog* dialog) = 0;
};

// The real boxes and dialogs.
class QtUserPrompts : public UserPrompts {
  public:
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
};

} // namespace quillon
