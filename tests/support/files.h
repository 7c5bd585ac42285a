// Reading and writing whole files in tests.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>

namespace quillon::test {

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read>";
    return file.readAll();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A word of its own for each number, written in the letters a to z so that it is checked (a
// word holding a digit never is) and no dictionary knows it: "qzb", "qzba"...
inline QByteArray UnknownWord(int n) {
    QByteArray letters;
    do {
        letters.prepend(static_cast<char>('a' + n % 26));
        n /= 26;
    } while (n > 0);
    return "qz" + letters;
}

#ifdef QUILLON_TEST_DATA
// The 25 lines of a new settings file, as tests/data/default_qbk.cfg holds them.
inline QByteArrayList DefaultSettingsLines() {
    QByteArrayList lines =
        ReadAll(QStringLiteral(QUILLON_TEST_DATA "/default_qbk.cfg")).split('\n');
    lines.removeLast(); // after the last line end
    for (QByteArray& line : lines)
        line.chop(1); // its CR
    return lines;
}
#endif

} // namespace quillon::test
