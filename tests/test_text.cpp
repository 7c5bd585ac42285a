/*
 * Checks the byte-level text helpers: line splitting, trimming, capitalising, and UTF-8 checking,
 * counting and decoding. Methods ending in _data fill a table, and Qt Test runs the slot of the
 * matching name once for each row, where QFETCH reads the columns by name. Inputs are byte arrays,
 * so a row can hold NUL, control bytes or broken UTF-8. View lends such an array to a helper, and
 * Bytes copies the result back so that QCOMPARE can compare and print it.
 */
#include "common/text.h"

#include <QTest>

using namespace quillon;

namespace {

// Borrows the array's bytes without copying, so the array must outlive the view. The size is
// passed along because a NUL inside the data would otherwise end the text early.
std::string_view View(const QByteArray& b) {
    return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
}

// Makes a deep copy, so the result stays valid after the text behind the view has gone.
QByteArray Bytes(std::string_view s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

class TestText : public QObject {
    Q_OBJECT
  private slots:
    void splitLines_data();
    void splitLines();
    void readingPastTheEndGivesEmptyLines();
    void manyLinesWithOneKindOfLineEnd_data();
    void manyLinesWithOneKindOfLineEnd();
    void trim_data();
    void trim();
    void capitaliseFirst_data();
    void capitaliseFirst();
    void utf8_data();
    void utf8();
    void decodeAt_data();
    void decodeAt();
};

void TestText::splitLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("lf") << QByteArray("a\nb") << QByteArrayList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QByteArrayList{"a", "b"};
    // The first CR is followed by another CR, so it ends a line alone; the second pairs with the
    // LF. That makes two line ends with an empty line between them.
    QTest::newRow("cr cr lf") << QByteArray("a\r\r\nb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << QByteArrayList{"a", "", "b"};
    QTest::newRow("mixed") << QByteArray("a\rb\nc\r\nd") << QByteArrayList{"a", "b", "c", "d"};
    QTest::newRow("blank lines kept")
        << QByteArray("a\n\n\nb\n") << QByteArrayList{"a", "", "", "b"};
    // A line end closes a line even when nothing precedes it, so this gives one empty line, while
    // empty input in the last row gives none.
    QTest::newRow("one line end") << QByteArray("\r\n") << QByteArrayList{""};
    QTest::newRow("no final line end") << QByteArray("only") << QByteArrayList{"only"};
    // Byte 0x1A stops the reading: the unfinished "b" before it still counts as a line, and "c" is
    // not reached. The literal is split because the hex escape would otherwise take the c as
    // another digit.
    QTest::newRow("ctrl-z ends") << QByteArray("a\nb\x1A"
                                               "c\n")
                                 << QByteArrayList{"a", "b"};
    // With the line already closed, the stop byte adds no empty line of its own.
    QTest::newRow("ctrl-z after line end") << QByteArray("a\r\n\x1A\r\nb") << QByteArrayList{"a"};
    QTest::newRow("ctrl-z first") << QByteArray("\x1A"
                                                "a\nb")
                                  << QByteArrayList{};
    // The explicit length 5 carries the bytes after the NUL into the array; without it the
    // constructor would stop at "a".
    QTest::newRow("nul is text") << QByteArray("a\0b\nc", 5)
                                 << QByteArrayList{QByteArray("a\0b", 3), "c"};
    QTest::newRow("tabs and spaces kept") << QByteArray(" \ta \t\n") << QByteArrayList{" \ta \t"};
    QTest::newRow("empty") << QByteArray() << QByteArrayList{};
}

void TestText::splitLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, lines);
    QByteArrayList got;
    for (std::string_view l : SplitLines(View(bytes)))
        got << Bytes(l);
    QCOMPARE(got, lines);
}

// AtEnd turns true once the last line end has been taken, and ReadLine may still be called after
// that, any number of times, with an empty line as the answer.
void TestText::readingPastTheEndGivesEmptyLines() {
    LineReader reader(std::string_view("x\r\n"));
    QVERIFY(!reader.AtEnd());
    QCOMPARE(Bytes(reader.ReadLine()), QByteArray("x"));
    QVERIFY(reader.AtEnd());
    QCOMPARE(Bytes(reader.ReadLine()), QByteArray());
    QCOMPARE(Bytes(reader.ReadLine()), QByteArray());
    QVERIFY(reader.AtEnd());

    // A default string_view has a null data pointer as well as zero length, so the reader must
    // look at the length first.
    LineReader nothing{std::string_view()};
    QVERIFY(nothing.AtEnd());
    QCOMPARE(Bytes(nothing.ReadLine()), QByteArray());
}

void TestText::manyLinesWithOneKindOfLineEnd_data() {
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("lf") << QByteArray("\n");
    QTest::newRow("cr") << QByteArray("\r");
    QTest::newRow("crlf") << QByteArray("\r\n");
}

// The reader remembers where the next CR and LF lie; every line must still come out whole
// when only one kind of line end ever occurs.
void TestText::manyLinesWithOneKindOfLineEnd() {
    QFETCH(QByteArray, lineEnd);
    QByteArray bytes;
    QByteArrayList expected;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray line = QByteArray::number(i) + (i % 7 == 0 ? QByteArray() : " words");
        bytes += line + lineEnd;
        expected << line;
    }
    QByteArrayList got;
    for (std::string_view l : SplitLines(View(bytes)))
        got << Bytes(l);
    QCOMPARE(got, expected);
}

void TestText::trim_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("trimmed");
    QTest::addColumn<QByteArray>("rightTrimmed");
    QTest::newRow("spaces") << QByteArray("  a b  ") << QByteArray("a b") << QByteArray("  a b");
    // Codes up to the space are trimmed, but DEL, 0x7F, lies above it and stays. TrimRight leaves
    // the leading tab and controls alone.
    QTest::newRow("tabs and controls") << QByteArray("\t\x01\x1F"
                                                     "a\x7F\t\r\n")
                                       << QByteArray("a\x7F")
                                       << QByteArray("\t\x01\x1F"
                                                     "a\x7F");
    QTest::newRow("nul bytes") << QByteArray("\0a\0", 3) << QByteArray("a") << QByteArray("\0a", 2);
    // The exclamation mark is the first code above the space, so this row pins the upper end of
    // what counts as blank.
    QTest::newRow("code 33 stays") << QByteArray("!a!") << QByteArray("!a!") << QByteArray("!a!");
    // Bytes from 0x80 up are text, even the UTF-8 no-break space C2 A0. Compared as signed char
    // they would be negative, below a space, and be trimmed by mistake.
    QTest::newRow("high bytes stay") << QByteArray("\xC2\xA0"
                                                   "a\xA0")
                                     << QByteArray("\xC2\xA0"
                                                   "a\xA0")
                                     << QByteArray("\xC2\xA0"
                                                   "a\xA0");
    QTest::newRow("blanks only") << QByteArray(" \t ") << QByteArray() << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
}

void TestText::trim() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, trimmed);
    QFETCH(QByteArray, rightTrimmed);
    QCOMPARE(Bytes(Trim(View(text))), trimmed);
    QCOMPARE(Bytes(TrimRight(View(text))), rightTrimmed);
}

void TestText::capitaliseFirst_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("a to z") << QByteArray("maria camila") << QByteArray("Maria camila");
    QTest::newRow("z") << QByteArray("z") << QByteArray("Z");
    QTest::newRow("capital stays") << QByteArray("Sam") << QByteArray("Sam");
    // The backquote and the brace in the next row are the codes just before a and just after z, so
    // a range check off by one at either end fails here.
    QTest::newRow("backquote") << QByteArray("`a") << QByteArray("`a");
    QTest::newRow("brace") << QByteArray("{a") << QByteArray("{a");
    // The helper changes ASCII letters only. Changing one byte of a multi-byte character could
    // produce another character or broken UTF-8.
    QTest::newRow("accented") << QByteArray("\xC3\xA9mile") << QByteArray("\xC3\xA9mile");
    QTest::newRow("latin-1 byte") << QByteArray("\xE9mile") << QByteArray("\xE9mile");
    QTest::newRow("space first") << QByteArray(" sam") << QByteArray(" sam");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestText::capitaliseFirst() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, result);
    QCOMPARE(Bytes(CapitaliseFirst(text.toStdString())), result);
}

void TestText::utf8_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("length");
    QTest::newRow("ascii") << QByteArray("Amy") << true << 3;
    QTest::newRow("two-byte") << QByteArray("Zo\xC3\xAB") << true << 3;
    QTest::newRow("three-byte") << QByteArray("\xE2\x82\xAC"
                                              "5")
                                << true << 2;
    QTest::newRow("four-byte") << QByteArray("\xF0\x9F\x98\x80") << true << 1;
    // For broken text the expected length still counts the bytes that are not continuation bytes:
    // Z, o and EB make 3 here, while a lone 80 below makes 0.
    QTest::newRow("latin-1") << QByteArray("Zo\xEB") << false << 3;
    QTest::newRow("cut short") << QByteArray("\xE2\x82") << false << 1;
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false << 1;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << 1;
    // The four bytes decode to 0x110000, one past the last code point, so the shape is right and
    // just the range is wrong.
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << 1;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false << 0;
    QTest::newRow("empty") << QByteArray() << true << 0;
}

void TestText::utf8() {
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, length);
    QCOMPARE(IsValidUtf8(View(text)), valid);
    QCOMPARE(Utf8Length(View(text)), static_cast<std::size_t>(length));
}

void TestText::decodeAt_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<int>("length"); // 0: a broken sequence
    QTest::newRow("ascii") << QByteArray("Ava") << 1 << 0x76u << 1;
    QTest::newRow("two bytes") << QByteArray("Zo\xC3\xAB") << 2 << 0xEBu << 2;
    // The position is a byte offset. E6 gives 0x6000, 9D gives 0x740 and 8E gives 0x0E, which add
    // up to 0x674E.
    QTest::newRow("three bytes") << QByteArray("\xE6\x9D\x8E") << 0 << 0x674Eu << 3;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x8E\x89") << 0 << 0x1F389u << 4;
    QTest::newRow("cut short at the end") << QByteArray("a\xE6\x9D") << 1 << 0u << 0;
    QTest::newRow("stray continuation") << QByteArray("\x9D" "a") << 0 << 0u << 0;
    QTest::newRow("lead without continuation") << QByteArray("\xC3" "a") << 0 << 0u << 0;
}

void TestText::decodeAt() {
    QFETCH(QByteArray, text);
    QFETCH(int, at);
    QFETCH(uint, codePoint);
    QFETCH(int, length);
    const auto [cp, n] = DecodeUtf8At(View(text), static_cast<std::size_t>(at));
    QCOMPARE(static_cast<int>(n), length);
    // A length of 0 is the whole answer for a broken sequence, so the zero code point in those
    // rows is not compared.
    if (length > 0)
        QCOMPARE(static_cast<uint>(cp), codePoint);
}

QTEST_APPLESS_MAIN(TestText)
#include "test_text.moc"
