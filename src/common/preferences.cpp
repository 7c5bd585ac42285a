/*
 * Turns what quillon.ini stores into typed settings and back. Get uses a key's own reader or the
 * ReadPreference overload for its type, and Set stores through PreferenceValue and signals a
 * difference. Choices and SetChoices move the dialog's group of keys through those two. Save and
 * Flush both sync the file, but Save alone reports a failure.
 */
#include "common/preferences.h"

#include "common/io_error.h"
#include "common/quillon_ini.h"

#include <algorithm>
#include <limits>

namespace quillon {

bool ReadPreference(const QSettings& ini, const QString& name, const bool& fallback) {
    return ReadIniBool(ini, name, fallback);
}

int ReadPreference(const QSettings& ini, const QString& name, const int& fallback) {
    const std::optional<qlonglong> number = ReadIniNumber(ini, name);
    // The range is tested in 64 bits before the cast, so 3000000000 gives the fallback and not a
    // wrapped int.
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(*number);
}

QString ReadPreference(const QSettings& ini, const QString& name, const QString& fallback) {
    return ReadIniLine(ini, name).value_or(fallback);
}

QStringList ReadPreference(const QSettings& ini, const QString& name, const QStringList& fallback) {
    return ini.contains(name) ? ini.value(name).toStringList() : fallback;
}

LengthUnit ReadPreference(const QSettings& ini, const QString& name, const LengthUnit& fallback) {
    const std::optional<QString> unit = ReadIniLine(ini, name);
    if (!unit)
        return fallback;
    // A present value other than "words" means Characters, a misspelling included, whatever the
    // fallback is.
    return unit->trimmed().toLower() == QLatin1String("words") ? LengthUnit::Words
                                                               : LengthUnit::Characters;
}

// Set and Get choose by type alone, so a key of a new type needs an overload both here and in
// ReadPreference.
QVariant PreferenceValue(bool value) {
    return value;
}

QVariant PreferenceValue(int value) {
    return value;
}

QVariant PreferenceValue(const QString& value) {
    return value;
}

QVariant PreferenceValue(const QStringList& value) {
    return value;
}

QVariant PreferenceValue(LengthUnit value) {
    // These words must match the one the LengthUnit reading compares with, or a saved Words would
    // come back as Characters.
    return value == LengthUnit::Words ? QStringLiteral("words") : QStringLiteral("characters");
}

QString ReadPreferenceText(const QSettings& ini, const QString& name, const QString& fallback) {
    return ini.contains(name) ? IniText(ini, name) : fallback;
}

int ReadLengthLimit(const QSettings& ini, const QString& name, const int& fallback) {
    if (!ini.contains(name))
        return fallback;
    // Anything but a positive number is no limit; a huge one is the most the box offers.
    const qlonglong limit = ReadIniNumber(ini, name).value_or(0);
    // The cap also comes before the cast: 5000000000 becomes 1000000, and -5 becomes 0.
    return limit > 0 ? static_cast<int>(std::min<qlonglong>(limit, kMostLengthLimit)) : 0;
}

QString ReadTrimmedLine(const QSettings& ini, const QString& name, const QString& fallback) {
    const std::optional<QString> line = ReadIniLine(ini, name);
    return line ? line->trimmed() : fallback;
}

int ReadAlikeThreshold(const QSettings& ini, const QString& name, const int& fallback) {
    const std::optional<qlonglong> number = ReadIniNumber(ini, name);
    if (!number)
        return fallback;
    // Tested before the clamp, which would otherwise lift an off value to kLeastAlikeThreshold.
    // Above that, 250 is held to 100.
    if (*number <= kAlikeOff)
        return kAlikeOff;
    return static_cast<int>(std::clamp<qlonglong>(*number, kLeastAlikeThreshold, 100));
}

// A field added to PreferenceChoices must be compared here and carried by both Choices and
// SetChoices, or a change to it alone goes unnoticed.
bool PreferenceChoices::operator==(const PreferenceChoices& o) const {
    return offerThey == o.offerThey && theyWords == o.theyWords && lengthLimit == o.lengthLimit &&
           lengthUnit == o.lengthUnit && nameCheck == o.nameCheck &&
           alikeThreshold == o.alikeThreshold && checkAsYouType == o.checkAsYouType &&
           spellingLanguage == o.spellingLanguage;
}

Preferences::Preferences(std::unique_ptr<QSettings> file, QObject* parent)
    : QObject(parent), file_(std::move(file)) {}

Preferences::~Preferences() = default;

std::unique_ptr<Preferences> Preferences::Beside(const QString& settingsPath, QObject* parent) {
    return std::make_unique<Preferences>(OpenIni(settingsPath), parent);
}

PreferenceChoices Preferences::Choices() const {
    PreferenceChoices c;
    c.offerThey = Get(keys::kOfferThey);
    c.theyWords.their = Get(keys::kTheirWord).toStdString();
    c.theyWords.they = Get(keys::kTheyWord).toStdString();
    c.theyWords.them = Get(keys::kThemWord).toStdString();
    c.lengthLimit = Get(keys::kLengthLimit);
    c.lengthUnit = Get(keys::kLengthUnit);
    c.nameCheck = Get(keys::kNameCheck);
    c.alikeThreshold = Get(keys::kAlikeThreshold);
    c.checkAsYouType = Get(keys::kCheckAsYouType);
    c.spellingLanguage = Get(keys::kSpellingLanguage);
    return c;
}

// Each Set emits its own signal, so a directly connected listener that calls Choices meanwhile
// sees new values for the earlier keys and old ones for the later. There is no sync here: the
// caller follows with Save or Flush.
void Preferences::SetChoices(const PreferenceChoices& c) {
    Set(keys::kOfferThey, c.offerThey);
    Set(keys::kTheirWord, QString::fromStdString(c.theyWords.their));
    Set(keys::kTheyWord, QString::fromStdString(c.theyWords.they));
    Set(keys::kThemWord, QString::fromStdString(c.theyWords.them));
    Set(keys::kLengthLimit, c.lengthLimit);
    Set(keys::kLengthUnit, c.lengthUnit);
    Set(keys::kNameCheck, c.nameCheck);
    Set(keys::kAlikeThreshold, c.alikeThreshold);
    Set(keys::kCheckAsYouType, c.checkAsYouType);
    Set(keys::kSpellingLanguage, c.spellingLanguage);
}

void Preferences::Save() {
    file_->sync();
    // sync returns nothing, so the outcome is read from status afterwards. An error other than
    // AccessError gets the general wording.
    if (file_->status() != QSettings::NoError)
        throw IoError(file_->status() == QSettings::AccessError ? "Permission denied"
                                                                : "The file could not be written",
                      file_->fileName().toStdString());
}

void Preferences::Flush() {
    file_->sync();
}

QString Preferences::FileName() const {
    return file_->fileName();
}

} // namespace quillon
