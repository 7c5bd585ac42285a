// What every export writes from: the class's heading and each student with their report, in
// the class's order. The workbook fills it from the class open in the window; the writers know
// nothing of class files.
#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillon {

struct ClassHeading {
    QString className;
    QString subject;
    QString teacher;
    QString date; // a term or a date, as the teacher gives it
};

using NamedValues = QList<QPair<QString, QString>>;

struct ExportStudent {
    QString id; // the school's ID (admission or registration number)
    QString forename;
    QString surname;
    QString preferred;
    QString fullName; // each report is headed by it
    QString gender;   // "m", "f", "x" or ""
    QString className;
    QString status; // "not started", "draft" or "copied"
    qint64 words = 0;
    qint64 characters = 0;
    QDateTime lastChange; // invalid when never saved
    QString report;
    NamedValues fields; // the import's other columns, in their order
};

struct ClassDocument {
    ClassHeading heading;
    std::vector<ExportStudent> students;
};

// The report's paragraphs: one per line, whatever its line ends; blank lines make none.
QStringList ReportParagraphs(const QString& report);

// The heading's second line: subject, teacher and date, those given, joined by " · ".
QString HeadingDetails(const ClassHeading& heading);

// The document's title: "<class> reports", or "Class reports" for a class without a name.
QString DocumentTitle(const ClassHeading& heading);

// "2025-06-30 14:05" in local time; "" for never.
QString LastChangeText(const QDateTime& when);

// Characters XML 1.0 cannot hold (controls other than tab, line feed and carriage return)
// dropped, so that a stray one pasted into a report never makes a document unreadable.
QString XmlSafe(const QString& text);

// Room for the document's text with its markup, in bytes: reserved before writing, since a
// writer adds a few bytes at a time and a buffer grown to fit each is copied over and over.
qsizetype ExpectedSize(const ClassDocument& document);

// The placeholders a template may hold, each with this student's value: ID, Forename, Surname,
// Preferred name, Name (the full name), Gender, Class, Subject, Teacher, Date, Report, then the
// student's imported fields by their names. Report is the whole report, paragraphs separated by
// line feeds.
NamedValues PlaceholderValues(const ClassHeading& heading, const ExportStudent& student);

// Those of the class as a whole: Class, Subject, Teacher, Date.
NamedValues ClassPlaceholderValues(const ClassHeading& heading);

// The names PlaceholderValues gives for any student of the class, in its order.
QStringList KnownPlaceholders(const ClassDocument& document);

// The value of a placeholder by its name, in any case; nothing for an unknown one.
std::optional<QString> LookUp(const NamedValues& values, const QString& name);

} // namespace quillon
