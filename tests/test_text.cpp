#include "common/text.h"

#include <QTest>

using namespace quillon;

class TestText : public QObject {
    Q_OBJECT
private slots:
    void splitLines_data();
    void splitLines();
};

void TestText::splitLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("ctrl-z ends") << QByteArray("a\nb\x1A" "c\n") << QStringList{"a", "b"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TestText::splitLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QStringList got;
    for (std::string_view l : SplitLines(std::string_view(bytes.constData(), bytes.size())))
        got << QString::fromUtf8(l.data(), static_cast<qsizetype>(l.size()));
    QCOMPARE(got, lines);
}

QTEST_APPLESS_MAIN(TestText)
#include "test_text.moc"
