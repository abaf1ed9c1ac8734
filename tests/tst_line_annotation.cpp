#include "protocol/LineAnnotation.h"

#include <QTest>

using namespace zuvori;

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
} // namespace

class LineAnnotationTest : public QObject {
    Q_OBJECT
private slots:
    void framesSent_data();
    void framesSent();
    void repliesNamedByTheirRequest_data();
    void repliesNamedByTheirRequest();
    void passwordNeverShows();
};

void LineAnnotationTest::framesSent_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("hexText");
    QTest::addColumn<QString>("printable");
    QTest::addColumn<QString>("meaning");
    QTest::newRow("program") << hex("84") << "84"
                             << "."
                             << "program request";
    QTest::newRow("active") << hex("FA") << "FA"
                            << "."
                            << "active command";
    QTest::newRow("read 5") << hex("D2 35") << "D2 35"
                            << ".5"
                            << "read request, block 5";
    QTest::newRow("read index 0") << hex("D2 30") << "D2 30"
                                  << ".0"
                                  << "read request, index 0";
    QTest::newRow("write 12") << hex("E2 3C 05") << "E2 3C 05"
                              << ".<."
                              << "write frame, block 12";
    QTest::newRow("write APN") << hex("E2 40 03 61 62 63") << "E2 40 03 61 62 63"
                               << ".@.abc"
                               << "write frame, block 16";
}

void LineAnnotationTest::framesSent() {
    QFETCH(QByteArray, frame);
    QFETCH(QString, hexText);
    QFETCH(QString, printable);
    QFETCH(QString, meaning);
    LineAnnotator annotator;
    const AnnotatedLine line = annotator.sent(frame);
    QCOMPARE(line.hex, hexText);
    QCOMPARE(line.printable, printable);
    QCOMPARE(line.meaning, meaning);
}

void LineAnnotationTest::repliesNamedByTheirRequest_data() {
    QTest::addColumn<int>("block");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("meanings");
    QTest::newRow("masks") << 5 << QList<QByteArray>{hex("52 15 A9 23 0D")}
                           << QStringList{"reply, block 5: masks 15 A9"};
    QTest::newRow("identity with a leading mark")
        << 3 << QList<QByteArray>{"&R320042#\r"}
        << QStringList{"reply, block 3: station 3, format 2, object 0042"};
    QTest::newRow("a byte in two chunks")
        << 9 << QList<QByteArray>{"R", hex("78 23 0D")}
        << QStringList{"part of the reply, block 9", "reply, block 9: value 120"};
    QTest::newRow("a text") << 16 << QList<QByteArray>{QByteArray("R\x03") + "abc#\r"}
                            << QStringList{"reply, block 16: \"abc\""};
    QTest::newRow("reset notice") << 4 << QList<QByteArray>{hex("A4")} << QStringList{"reset notice"};
}

void LineAnnotationTest::repliesNamedByTheirRequest() {
    QFETCH(int, block);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, meanings);
    LineAnnotator annotator;
    annotator.sent(QByteArray("\xD2") + char(0x30 + block));
    QStringList seen;
    for (const QByteArray& chunk : chunks)
        seen << annotator.received(chunk).meaning;
    QCOMPARE(seen, meanings);
    // With the reply whole (or cut off by a reset), what follows is not taken for it.
    QCOMPARE(annotator.received("!").meaning, QString("acknowledgement"));
}

// The GPRS password's characters: neither in hex nor as text, sent or read, whole or in
// pieces; only their number.
void LineAnnotationTest::passwordNeverShows() {
    LineAnnotator annotator;
    const AnnotatedLine write = annotator.sent(hex("E2 42 06") + "s3cret");
    QCOMPARE(write.hex, QString("E2 42 06 ** ** ** ** ** **"));
    QCOMPARE(write.printable, QString(".B.******"));
    annotator.sent(hex("D2 42"));
    const AnnotatedLine first = annotator.received(QByteArray("R\x06") + "s3c");
    const AnnotatedLine second = annotator.received("ret#\r");
    QCOMPARE(first.hex, QString("52 06 ** ** **"));
    QCOMPARE(second.hex, QString("** ** ** 23 0D"));
    QCOMPARE(first.printable + second.printable, QString("R.******#."));
    QCOMPARE(second.meaning, QString("reply, block 18: 6 characters"));
}

QTEST_GUILESS_MAIN(LineAnnotationTest)
#include "tst_line_annotation.moc"
