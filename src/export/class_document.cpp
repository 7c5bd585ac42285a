/*
 * Turns a class's heading and students into the pieces the export writers share: paragraphs, title
 * lines, XML text, a buffer size and the placeholder values for templates. Apart from one compiled
 * pattern nothing is kept between calls, so the functions can be called in any order. Placeholder
 * values are ordered lists of name and value, not maps: the built-in names go in first and LookUp
 * takes the first match.
 */
#include "export/class_document.h"

#include <QObject>
#include <QRegularExpression>

namespace quillon {

// Trimming serves the blank test alone: a kept line still has its own leading and trailing spaces.
// "A\r\n \r\nB" splits into "A", " " and "B", and gives A and B.
QStringList ReportParagraphs(const QString& report) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n|\u2029|\u2028"));
    QStringList paragraphs;
    for (const QString& line : report.split(lineEnd)) {
        if (!line.trimmed().isEmpty())
            paragraphs << line;
    }
    return paragraphs;
}

// A part made of spaces counts as not given, so no separator is left dangling: "Maths", " " and
// "Summer" give "Maths · Summer".
QString HeadingDetails(const ClassHeading& heading) {
    QStringList parts;
    for (const QString& part : {heading.subject, heading.teacher, heading.date}) {
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString DocumentTitle(const ClassHeading& heading) {
    const QString name = heading.className.trimmed();
    return name.isEmpty() ? QObject::tr("Class reports") : QObject::tr("%1 reports").arg(name);
}

QString LastChangeText(const QDateTime& when) {
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                          : QString();
}

QString XmlSafe(const QString& text) {
    // The test is by UTF-16 unit. Both halves of a surrogate pair pass it, so characters stored as
    // pairs stay whole.
    const auto allowed = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 ? (u != 0xFFFE && u != 0xFFFF) : (u == '\t' || u == '\n' || u == '\r');
    };
    // Almost every report holds none: it is then given back as it is, not copied.
    qsizetype i = 0;
    while (i < text.size() && allowed(text[i]))
        ++i;
    if (i == text.size())
        return text;
    QString safe;
    safe.reserve(text.size());
    // i still stands at the first refused character, so the part before it is copied in one go and
    // the loop goes on from there.
    safe.append(QStringView(text).left(i));
    for (; i < text.size(); ++i)
        if (allowed(text[i]))
            safe.append(text[i]);
    return safe;
}

qsizetype ExpectedSize(const ClassDocument& document) {
    qsizetype size = 64 << 10;
    // A report of 1000 units under a name of 20 adds 1020 * 2 + 512 = 2552 bytes to the 64 KiB
    // base.
    for (const ExportStudent& student : document.students)
        size += (student.report.size() + student.fullName.size()) * 2 + 512;
    return size;
}

NamedValues ClassPlaceholderValues(const ClassHeading& heading) {
    return {{QStringLiteral("Class"), heading.className},
            {QStringLiteral("Subject"), heading.subject},
            {QStringLiteral("Teacher"), heading.teacher},
            {QStringLiteral("Date"), heading.date}};
}

NamedValues PlaceholderValues(const ClassHeading& heading, const ExportStudent& student) {
    NamedValues values = {{QStringLiteral("ID"), student.id},
                          {QStringLiteral("Forename"), student.forename},
                          {QStringLiteral("Surname"), student.surname},
                          {QStringLiteral("Preferred name"), student.preferred},
                          {QStringLiteral("Name"), student.fullName},
                          {QStringLiteral("Gender"), student.gender}};
    values += ClassPlaceholderValues(heading);
    values.append(
        {QStringLiteral("Report"), ReportParagraphs(student.report).join(QLatin1Char('\n'))});
    // A field named like one of the above never hides it.
    for (const auto& field : student.fields) {
        // The lookup also sees the fields added so far, so of two fields with one name the first
        // stays.
        if (!LookUp(values, field.first))
            values.append(field);
    }
    return values;
}

QStringList KnownPlaceholders(const ClassDocument& document) {
    QStringList names;
    // A blank student yields the built-in names with empty values, so this list follows
    // PlaceholderValues when a name is added there.
    for (const auto& value : PlaceholderValues(document.heading, ExportStudent()))
        names << value.first;
    for (const ExportStudent& student : document.students) {
        for (const auto& field : student.fields) {
            if (!names.contains(field.first, Qt::CaseInsensitive))
                names << field.first;
        }
    }
    return names;
}

std::optional<QString> LookUp(const NamedValues& values, const QString& name) {
    // Outer spaces go and inner runs shrink to one on both sides, so "preferred   NAME" finds
    // "Preferred name".
    const QString wanted = name.simplified();
    for (const auto& value : values) {
        if (value.first.simplified().compare(wanted, Qt::CaseInsensitive) == 0)
            return value.second;
    }
    return std::nullopt;
}

} // namespace quillon
