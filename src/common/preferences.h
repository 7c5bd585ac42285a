// preferences: Preferences, the one home of every setting kept in quillon.ini beside the 25-line
// settings file. Each key is declared once below with its name, type and default; it is read
// and written through Preferences alone, and whoever acts on a key listens to `changed`.
#pragma once

#include "common/types.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

namespace quillon {

inline constexpr int kMostLengthLimit = 1000000;

// A key of quillon.ini. `read`, when given, is how a hand-edited value is taken; otherwise the
// type's usual reading (ReadPreference) is used.
template <typename T> struct PreferenceKey {
    const char* name;
    T fallback;
    T (*read)(const QSettings& ini, const QString& name, const T& fallback) = nullptr;
};

// The usual readings: a value missing or not readable as its type gives the fallback.
bool ReadPreference(const QSettings& ini, const QString& name, const bool& fallback);
int ReadPreference(const QSettings& ini, const QString& name, const int& fallback);
// One line, as written (a hand edit may quote a line break in: it becomes a blank).
QString ReadPreference(const QSettings& ini, const QString& name, const QString& fallback);
QStringList ReadPreference(const QSettings& ini, const QString& name, const QStringList& fallback);
LengthUnit ReadPreference(const QSettings& ini, const QString& name, const LengthUnit& fallback);

QVariant PreferenceValue(bool value);
QVariant PreferenceValue(int value);
QVariant PreferenceValue(const QString& value);
QVariant PreferenceValue(const QStringList& value);
QVariant PreferenceValue(LengthUnit value);

// Readings some keys need instead of their type's.
// Line breaks kept.
QString ReadPreferenceText(const QSettings& ini, const QString& name, const QString& fallback);
int ReadLengthLimit(const QSettings& ini, const QString& name, const int& fallback);
QString ReadTrimmedLine(const QSettings& ini, const QString& name, const QString& fallback);
// Off for 0 or less, else held between kLeastAlikeThreshold and 100.
int ReadAlikeThreshold(const QSettings& ini, const QString& name, const int& fallback);

namespace keys {
// [composing]
inline const PreferenceKey<bool> kOfferThey{"composing/offer_they", false};
inline const PreferenceKey<QString> kTheirWord{"composing/their_word", QStringLiteral("their")};
inline const PreferenceKey<QString> kTheyWord{"composing/they_word", QStringLiteral("they")};
inline const PreferenceKey<QString> kThemWord{"composing/them_word", QStringLiteral("them")};
inline const PreferenceKey<int> kLengthLimit{"composing/length_limit", 0, &ReadLengthLimit};
inline const PreferenceKey<LengthUnit> kLengthUnit{"composing/length_unit", LengthUnit::Characters};
inline const PreferenceKey<bool> kNameCheck{"composing/name_check", true};
// Per cent; kAlikeOff never asks.
inline const PreferenceKey<int> kAlikeThreshold{"composing/alike_threshold", 85,
                                                &ReadAlikeThreshold};
// [spelling]
inline const PreferenceKey<bool> kCheckAsYouType{"spelling/check_as_you_type", true};
// Empty: British English when installed, else the first dictionary found.
inline const PreferenceKey<QString> kSpellingLanguage{"spelling/language", QString(),
                                                      &ReadTrimmedLine};
// [recent]
inline const PreferenceKey<QStringList> kRecentBanks{"recent/banks", {}};
inline const PreferenceKey<QStringList> kRecentClasses{"recent/classes", {}};
// [classes], [classlist], [reportlog]
// Paths are taken as written, whatever they hold.
inline const PreferenceKey<QString> kOpenClass{"classes/open", QString(), &ReadPreferenceText};
// The teacher of the class whose properties were last set: New Class offers them.
inline const PreferenceKey<QString> kLastTeacher{"classes/teacher", QString(), &ReadTrimmedLine};
inline const PreferenceKey<QString> kClassListText{"classlist/text", QString(),
                                                   &ReadPreferenceText};
inline const PreferenceKey<QString> kLastReportLog{"reportlog/last", QString(),
                                                   &ReadPreferenceText};
} // namespace keys

// What the Preferences dialog shows and saves: the composing and spelling keys together.
struct PreferenceChoices {
    bool offerThey = keys::kOfferThey.fallback;
    TheyWords theyWords;
    int lengthLimit = keys::kLengthLimit.fallback; // none
    LengthUnit lengthUnit = keys::kLengthUnit.fallback;
    bool nameCheck = keys::kNameCheck.fallback;           // asks only when a class list is present
    int alikeThreshold = keys::kAlikeThreshold.fallback;  // asks only with a class open
    bool checkAsYouType = keys::kCheckAsYouType.fallback; // only while a dictionary is installed
    QString spellingLanguage = keys::kSpellingLanguage.fallback;

    bool operator==(const PreferenceChoices& o) const;
    bool operator!=(const PreferenceChoices& o) const { return !(*this == o); }
};

class Preferences : public QObject {
    Q_OBJECT
  public:
    // Takes the file (OpenIni) for its lifetime.
    explicit Preferences(std::unique_ptr<QSettings> file, QObject* parent = nullptr);
    ~Preferences() override;

    // quillon.ini beside the given qbk.cfg, a stale lock cleared first.
    static std::unique_ptr<Preferences> Beside(const QString& settingsPath,
                                               QObject* parent = nullptr);

    template <typename T> T Get(const PreferenceKey<T>& key) const {
        const QString name = QString::fromLatin1(key.name);
        return key.read ? key.read(*file_, name, key.fallback)
                        : ReadPreference(*file_, name, key.fallback);
    }
    template <typename T> bool Has(const PreferenceKey<T>& key) const {
        return file_->contains(QString::fromLatin1(key.name));
    }
    // Kept in memory and written at the next Flush or Save; `changed` tells when the value in
    // force is not the one it was (a key written for the first time always tells). The value
    // in force set again changes nothing, so the next Flush writes nothing either: the file
    // keeps a hand-edited form, and the start, which sets its bank and class again, waits for
    // no flushed write.
    template <typename T> void Set(const PreferenceKey<T>& key, const T& value) {
        if (Has(key) && Get(key) == value)
            return;
        file_->setValue(QString::fromLatin1(key.name), PreferenceValue(value));
        emit changed(QString::fromLatin1(key.name));
    }
    template <typename T> void Remove(const PreferenceKey<T>& key) {
        if (!Has(key))
            return;
        file_->remove(QString::fromLatin1(key.name));
        emit changed(QString::fromLatin1(key.name));
    }

    PreferenceChoices Choices() const;
    void SetChoices(const PreferenceChoices& choices);

    // Writes to the file now; an IoError naming the file when it cannot be written.
    void Save();
    // Writes to the file now, as far as it can: a lost write of these is not worth a box.
    void Flush();
    QString FileName() const;

    // The 25-line file's values were changed in place by a dialog or Reset All: whoever shows
    // them shows them anew.
    void AnnounceValuesChanged() { emit valuesChanged(); }

  signals:
    void changed(const QString& key);
    void valuesChanged();

  private:
    std::unique_ptr<QSettings> file_;
};

// True when `key` is the name of `k`: for listeners of Preferences::changed.
template <typename T> bool IsKey(const QString& key, const PreferenceKey<T>& k) {
    return key == QLatin1String(k.name);
}

} // namespace quillon
