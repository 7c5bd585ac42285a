#include "compose/preview.h"

#include "bank/bank_text.h"
#include "common/bytes.h"
#include "compose/expand.h"

#include <QByteArray>
#include <QObject>

namespace quillon {

bool StudentExpansion::Complete() const {
    return !name.trimmed().isEmpty() && gender != Gender::None;
}

std::optional<QString> StudentExpansion::Expand(const QString& line) const {
    if (!Complete())
        return std::nullopt;
    const QByteArray bytes = line.toUtf8();
    const QByteArray nameBytes = name.toUtf8();
    const std::string alone = ExpandShortcutsAfter(Bytes(bytes), Bytes(nameBytes), gender, words,
                                                   extraSpace, true, '\0', they);
    if (reportEmpty)
        return QString::fromStdString(alone);
    // Joined to the report, the text differs only in its first capital and the spaces put in
    // front, so the joined text without those spaces is its last alone.size() bytes.
    const std::string joined = ExpandShortcutsAfter(Bytes(bytes), Bytes(nameBytes), gender, words,
                                                    extraSpace, false, lastChar, they);
    return QString::fromUtf8(joined.data() + (joined.size() - alone.size()),
                             static_cast<qsizetype>(alone.size()));
}

QString PreviewText(const QString& line, const StudentExpansion& student) {
    const std::optional<QString> expanded = student.Expand(line);
    if (!expanded)
        return QObject::tr(kPreviewNeedsStudent);
    return CutShort(*expanded);
}

} // namespace quillon
