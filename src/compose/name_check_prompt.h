// What Copy asks when a report mentions another student, misses its own student's name or uses
// pronouns of another gender.
#pragma once

#include "common/types.h"
#include "compose/name_check.h"

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace quillon {

class UserPrompts;

// Every question before Copy answers with these; Go Back, which changes nothing, is the default.
inline constexpr const char* kCopyAnyway = "&Copy Anyway";
inline constexpr const char* kGoBack = "&Go Back";

// Each finding as a sentence, in the order found, one after another:
// "Mentions Ben (another student). Uses 'his' (Amelia is Female)."
QString NameCheckQuestion(const std::vector<NameFinding>& findings, const QString& studentName,
                          Gender gender);

// Checks the report against the class list and, when something is found, asks with
// "Copy Anyway" and "Go Back". True when the report may be copied.
bool ConfirmNamesAndPronouns(UserPrompts& prompts, QWidget* parent, const QString& report,
                             const QString& studentName, Gender gender,
                             const QStringList& classNames);
// The same against every form of the class's names.
bool ConfirmNamesAndPronouns(UserPrompts& prompts, QWidget* parent, const QString& report,
                             const QString& studentName, Gender gender, const ClassNames& names);

} // namespace quillon
