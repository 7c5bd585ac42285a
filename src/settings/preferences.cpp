#include "settings/preferences.h"

#include "widgets/single_line.h"

#include <QSettings>

namespace quillon {

namespace {

const QString kOfferThey = QStringLiteral("composing/offer_they");
const QString kTheir = QStringLiteral("composing/their_word");
const QString kThey = QStringLiteral("composing/they_word");
const QString kThem = QStringLiteral("composing/them_word");
const QString kLengthLimit = QStringLiteral("composing/length_limit");
const QString kLengthUnit = QStringLiteral("composing/length_unit");
const QString kNameCheck = QStringLiteral("composing/name_check");
const QString kCheckAsYouType = QStringLiteral("spelling/check_as_you_type");
const QString kLanguage = QStringLiteral("spelling/language");

// The file may have been edited by hand: only the usual spellings of yes and no count.
bool ReadBool(QSettings& ini, const QString& key, bool fallback) {
    const QString text = ini.value(key).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1") ||
        text == QLatin1String("yes") || text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0") ||
        text == QLatin1String("no") || text == QLatin1String("off"))
        return false;
    return fallback;
}

// Each word goes into the report as one line's worth of text.
std::string ReadWord(QSettings& ini, const QString& key, const std::string& fallback) {
    if (!ini.contains(key))
        return fallback;
    return OneLineText(ini.value(key).toString()).toStdString();
}

} // namespace

Preferences Preferences::Load(QSettings& ini) {
    Preferences p;
    p.offerThey = ReadBool(ini, kOfferThey, p.offerThey);
    p.theyWords.their = ReadWord(ini, kTheir, p.theyWords.their);
    p.theyWords.they = ReadWord(ini, kThey, p.theyWords.they);
    p.theyWords.them = ReadWord(ini, kThem, p.theyWords.them);
    bool ok = false;
    const qlonglong limit = ini.value(kLengthLimit).toString().trimmed().toLongLong(&ok);
    if (ok && limit > 0)
        p.lengthLimit = static_cast<int>(std::min<qlonglong>(limit, kMostLengthLimit));
    const QString unit = ini.value(kLengthUnit).toString().trimmed().toLower();
    p.lengthUnit = unit == QLatin1String("words") ? LengthUnit::Words : LengthUnit::Characters;
    p.nameCheck = ReadBool(ini, kNameCheck, p.nameCheck);
    p.checkAsYouType = ReadBool(ini, kCheckAsYouType, p.checkAsYouType);
    p.spellingLanguage = OneLineText(ini.value(kLanguage).toString()).trimmed();
    return p;
}

void Preferences::Save(QSettings& ini) const {
    ini.setValue(kOfferThey, offerThey);
    ini.setValue(kTheir, QString::fromStdString(theyWords.their));
    ini.setValue(kThey, QString::fromStdString(theyWords.they));
    ini.setValue(kThem, QString::fromStdString(theyWords.them));
    ini.setValue(kLengthLimit, lengthLimit);
    ini.setValue(kLengthUnit, lengthUnit == LengthUnit::Words ? QStringLiteral("words")
                                                              : QStringLiteral("characters"));
    ini.setValue(kNameCheck, nameCheck);
    ini.setValue(kCheckAsYouType, checkAsYouType);
    ini.setValue(kLanguage, spellingLanguage);
}

bool Preferences::operator==(const Preferences& o) const {
    return offerThey == o.offerThey && theyWords == o.theyWords && lengthLimit == o.lengthLimit &&
           lengthUnit == o.lengthUnit && nameCheck == o.nameCheck &&
           checkAsYouType == o.checkAsYouType && spellingLanguage == o.spellingLanguage;
}

} // namespace quillon
