/*
 * Translates the preferences between their struct and the keys of the ini settings. Load starts
 * from a default-constructed struct and replaces a field only when its key gives a usable value,
 * and Save writes the fields back under the same keys. A new field needs a line in Load, in Save
 * and in the comparison.
 */
#include "settings/preferences.h"

#include "settings/quillon_ini.h"

#include <QSettings>

namespace quillon {

namespace {

// QSettings takes the part before the slash as the section name in the ini file.
const QString kOfferThey = QStringLiteral("composing/offer_they");
const QString kTheir = QStringLiteral("composing/their_word");
const QString kThey = QStringLiteral("composing/they_word");
const QString kThem = QStringLiteral("composing/them_word");
const QString kLengthLimit = QStringLiteral("composing/length_limit");
const QString kLengthUnit = QStringLiteral("composing/length_unit");
const QString kNameCheck = QStringLiteral("composing/name_check");

// Each word goes into the report as one line's worth of text.
std::string ReadWord(QSettings& ini, const QString& key, const std::string& fallback) {
    // Only a missing key gives the fallback; a key present with an empty value gives an empty
    // word.
    const std::optional<QString> word = ReadIniLine(ini, key);
    return word ? word->toStdString() : fallback;
}

} // namespace

Preferences Preferences::Load(QSettings& ini) {
    Preferences p;
    p.offerThey = ReadIniBool(ini, kOfferThey, p.offerThey);
    p.theyWords.their = ReadWord(ini, kTheir, p.theyWords.their);
    p.theyWords.they = ReadWord(ini, kThey, p.theyWords.they);
    p.theyWords.them = ReadWord(ini, kThem, p.theyWords.them);
    // Clamped as a 64-bit number before narrowing to int: 5000000 becomes 1000000, while -5, 0 or
    // unreadable text leaves the default of no limit.
    const qlonglong limit = ReadIniNumber(ini, kLengthLimit).value_or(0);
    if (limit > 0)
        p.lengthLimit = static_cast<int>(std::min<qlonglong>(limit, kMostLengthLimit));
    // Any text other than "words", ignoring case and outer spaces, means characters.
    const QString unit = ReadIniLine(ini, kLengthUnit).value_or(QString()).trimmed().toLower();
    p.lengthUnit = unit == QLatin1String("words") ? LengthUnit::Words : LengthUnit::Characters;
    p.nameCheck = ReadIniBool(ini, kNameCheck, p.nameCheck);
    p.checkAsYouType = ReadIniBool(ini, kCheckAsYouTypeKey, p.checkAsYouType);
    p.spellingLanguage = ReadIniLine(ini, kLanguageKey).value_or(QString()).trimmed();
    return p;
}

// Fills the settings object only; the caller syncs it and checks the status to learn whether the
// file was written.
void Preferences::Save(QSettings& ini) const {
    ini.setValue(kOfferThey, offerThey);
    ini.setValue(kTheir, QString::fromStdString(theyWords.their));
    ini.setValue(kThey, QString::fromStdString(theyWords.they));
    ini.setValue(kThem, QString::fromStdString(theyWords.them));
    ini.setValue(kLengthLimit, lengthLimit);
    ini.setValue(kLengthUnit, lengthUnit == LengthUnit::Words ? QStringLiteral("words")
                                                              : QStringLiteral("characters"));
    ini.setValue(kNameCheck, nameCheck);
    ini.setValue(kCheckAsYouTypeKey, checkAsYouType);
    ini.setValue(kLanguageKey, spellingLanguage);
}

bool Preferences::operator==(const Preferences& o) const {
    return offerThey == o.offerThey && theyWords == o.theyWords && lengthLimit == o.lengthLimit &&
           lengthUnit == o.lengthUnit && nameCheck == o.nameCheck &&
           checkAsYouType == o.checkAsYouType && spellingLanguage == o.spellingLanguage;
}

} // namespace quillon
