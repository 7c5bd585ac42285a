// The speller of the window: the dictionary chosen in quillon.ini, opened when first needed so
// that it adds nothing to start-up, the "Check spelling as I type" preference, and the
// misspellings of a piece of report text in the window's own (UTF-16) positions.
#pragma once

#include "spelling/dictionaries.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class CheckedWords;
class Preferences;
class NeverMarked;
class Speller;

// A stretch of a QString, in UTF-16 code units.
struct TextRange {
    int start = 0;
    int length = 0;

    int End() const { return start + length; }
    bool operator==(const TextRange& o) const { return start == o.start && length == o.length; }
};

// The student's name and the class list's names, never marked.
NeverMarked NamesNeverMarked(const QStringList& names);

class SpellingService : public QObject {
    Q_OBJECT
  public:
    // Takes [spelling] from the preferences, and follows them as they change, and lists the
    // dictionaries in the folder (no more than a folder listing); the dictionary itself is
    // opened later. The preferences must outlive the service.
    explicit SpellingService(
        Preferences& preferences,
        const QString& dictionaryFolder = QString::fromLatin1(kSystemDictionaryFolder),
        const QString& personalListPath = DefaultPersonalListPath(), QObject* parent = nullptr);
    ~SpellingService() override;

    // personal_words.txt in the user's data folder.
    static QString DefaultPersonalListPath();

    // The installed languages, and the one in use: the ini's, else British English when
    // installed, else the first found.
    QStringList Languages() const;
    QString Language() const { return language_; }
    // Kept in the ini; the new dictionary is opened when next needed.
    void SetLanguage(const QString& language);

    // The preference as kept (on unless the ini says otherwise).
    bool CheckAsYouTypePreference() const { return checkAsYouType_; }
    // True when the preference is on and a dictionary can be used.
    bool CheckAsYouType() const { return checkAsYouType_ && Available(); }
    void SetCheckAsYouType(bool on);

    // False once the dictionary is known to be missing or unreadable.
    bool Available() const { return dictionary_ && !failed_; }
    // Why spelling is not checked (or what went wrong beside it), one status bar line; empty
    // when all is well.
    QString StatusText() const { return status_; }

    bool IsOpen() const { return speller_ != nullptr; }
    // Opens the dictionary now when it is not open yet (waiting for an opening under way);
    // null when it cannot be used.
    Speller* Open();
    // Opens the dictionary and reads the personal word list on another thread, so that a long
    // list does not hold up the window; opened() follows. Does nothing when it is open, being
    // opened or has failed.
    void OpenLater();
    bool IsOpening() const { return opening_.valid(); }
    // The open speller, for work on another thread (its calls take turns); null when not open.
    std::shared_ptr<const Speller> SharedSpeller() const { return speller_; }

    // The misspelt words of the text, in order; none when the dictionary is not open.
    QList<TextRange> Misspellings(const QString& text, const NeverMarked& names);
    // Up to eight replacements, best first; opens the dictionary.
    QStringList Suggest(const QString& word);
    // Known from now on, kept in the personal word list. When the list cannot be written the
    // word is still known for the session and the error goes to the error handler.
    void Add(const QString& word);
    // Known until the program ends.
    void Ignore(const QString& word);

    // Shows a file error (the window's error box); without it the error is thrown.
    std::function<void(const std::exception&)> errorHandler;

  signals:
    // The known words changed (dictionary opened, closed or switched, a word added or
    // ignored): every mark is to be worked out again.
    void wordsChanged();
    // One line for the status bar, given once when the dictionary cannot be used.
    void statusMessage(const QString& text);
    void checkAsYouTypeChanged(bool on);
    // An opening asked for by OpenLater() ended, with the speller open or not.
    void opened();

  private:
    // What opening gave: the speller, or why there is none; why the teacher's words are missing.
    struct Opening {
        std::shared_ptr<Speller> speller;
        std::string failure;
        std::string listFailure;
    };
    static Opening OpenSpeller(const Dictionary& dictionary, const std::string& personalList);
    Speller* Finish(Opening opening);
    void FinishLater(int generation);
    void Close();
    void AnnounceOnce();
    CheckedWords& Memo();

    // The language in force becomes `language`, unless it is already.
    void ApplyLanguage(const QString& language);
    void ApplyCheckAsYouType(bool on);

    Preferences& preferences_;
    std::vector<Dictionary> dictionaries_;
    std::optional<Dictionary> dictionary_;
    QString language_;
    QString personalListPath_;
    bool checkAsYouType_ = true;
    bool failed_ = false;
    bool statusGiven_ = false;
    QString status_;
    std::shared_ptr<Speller> speller_;
    std::unique_ptr<CheckedWords> memo_;
    std::future<Opening> opening_; // on another thread
    int generation_ = 0;           // of the opening under way; an older one's news is stale
};

} // namespace quillon
