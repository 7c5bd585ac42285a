/*
 * Turns the findings of the name and pronoun check into one question put to the user before a
 * report is copied. Both ConfirmNamesAndPronouns overloads convert the Qt strings to UTF-8, run
 * the check and pass its findings to Ask, which builds the text with NameCheckQuestion; they
 * differ in how the class's names arrive.
 */
#include "compose/name_check_prompt.h"

#include "common/bytes.h"
#include "widgets/user_prompts.h"

#include <QObject>

namespace quillon {

QString NameCheckQuestion(const std::vector<NameFinding>& findings, const QString& studentName,
                          Gender gender) {
    const QByteArray name = studentName.toUtf8();
    QStringList sentences;
    for (const NameFinding& finding : findings)
        sentences << QString::fromStdString(DescribeNameFinding(finding, Bytes(name), gender));
    return sentences.join(QLatin1Char(' '));
}

namespace {

// No findings means true at once, without a prompt. Otherwise the answer of Choose is returned as
// it is, so it decides whether the copy goes ahead.
bool Ask(UserPrompts& prompts, QWidget* parent, const QString& studentName, Gender gender,
         const std::vector<NameFinding>& findings) {
    if (findings.empty())
        return true;
    return prompts.Choose(parent, QObject::tr("Quillon"),
                          NameCheckQuestion(findings, studentName, gender),
                          QObject::tr(kCopyAnyway), QObject::tr(kGoBack));
}

} // namespace

bool ConfirmNamesAndPronouns(UserPrompts& prompts, QWidget* parent, const QString& report,
                             const QString& studentName, Gender gender,
                             const QStringList& classNames) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(classNames.size()));
    for (const QString& n : classNames)
        names.push_back(n.toStdString());
    const QByteArray reportBytes = report.toUtf8();
    const QByteArray name = studentName.toUtf8();
    return Ask(prompts, parent, studentName, gender,
               CheckNamesAndPronouns(Bytes(reportBytes), Bytes(name), gender, names));
}

// The record's names are std::string already, so just the report and the student's name need
// converting.
bool ConfirmNamesAndPronouns(UserPrompts& prompts, QWidget* parent, const QString& report,
                             const QString& studentName, Gender gender, const ClassNames& names) {
    const QByteArray reportBytes = report.toUtf8();
    const QByteArray name = studentName.toUtf8();
    return Ask(prompts, parent, studentName, gender,
               CheckNamesAndPronouns(Bytes(reportBytes), Bytes(name), gender, names));
}

} // namespace quillon
