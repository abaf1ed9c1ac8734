#include "protocol/LineAnnotation.h"

#include <QTest>

using namespace zuvori;

namespace {
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A password none of whose bytes is a reply's first byte, count or end, a request or
// a notice: any of them seen in a line is a leak.
const QByteArray kPassword = "Zq7Xw9";
const QByteArray kPasswordReply = QByteArray("R") + char(kPassword.size()) + kPassword + "#\r";

// What a line gives away of the password: its bytes in hex or as text.
QStringList leaked(const AnnotatedLine& line) {
    QStringList seen;
    const QStringList hexBytes = line.hex.split(' ');
    for (char c : kPassword) {
        if (hexBytes.contains(QString::fromLatin1(QByteArray(1, c).toHex().toUpper())))
            seen << QStringLiteral("hex of '%1' in \"%2\"").arg(QLatin1Char(c)).arg(line.hex);
        if (line.printable.contains(QLatin1Char(c)))
            seen << QStringLiteral("'%1' in \"%2\"").arg(QLatin1Char(c)).arg(line.printable);
    }
    return seen;
}

// Steps of a line: ">" and the bytes sent, "<" and the bytes received.
QByteArray sent(const QByteArray& bytes) {
    return ">" + bytes;
}
QByteArray received(const QByteArray& bytes) {
    return "<" + bytes;
}
} // namespace

Q_DECLARE_METATYPE(QList<QByteArray>)

class LineAnnotationTest : public QObject {
    Q_OBJECT
private slots:
    void framesSent_data();
    void framesSent();
    void repliesNamedByTheirRequest_data();
    void repliesNamedByTheirRequest();
    void passwordNeverShows();
    void passwordHiddenWithoutItsRequest_data();
    void passwordHiddenWithoutItsRequest();
    void repliesNamedAgainOnceNoSecretIsDue_data();
    void repliesNamedAgainOnceNoSecretIsDue();
    void longChunkShowsItsFirstBytes();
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

// The module answers block 18 however the line went before: asked twice, after noise,
// with no request seen at all. Which block is secret comes from the parameter table.
void LineAnnotationTest::passwordHiddenWithoutItsRequest_data() {
    QTest::addColumn<QList<QByteArray>>("steps");
    const QByteArray read18 = hex("D2 42"), read19 = hex("D2 43");
    const QByteArray noise = hex("00 01");
    QTest::newRow("asked again, both answers come")
        << QList<QByteArray>{sent(read18), sent(read18), received(kPasswordReply), received(kPasswordReply)};
    QTest::newRow("asked again, the second answer after the next request") << QList<QByteArray>{
        sent(read18),        sent(read18), received(kPasswordReply), sent(read19), received(kPasswordReply),
        received("R\x02#\r")};
    QTest::newRow("asked again, the answers in one chunk")
        << QList<QByteArray>{sent(read18), sent(read18), received(kPasswordReply + kPasswordReply)};
    QTest::newRow("two bytes of noise in front, one chunk")
        << QList<QByteArray>{sent(read18), received(noise + kPasswordReply)};
    QTest::newRow("two bytes of noise, then the reply")
        << QList<QByteArray>{sent(read18), received(noise), received(kPasswordReply)};
    QTest::newRow("noise before the request, then the reply")
        << QList<QByteArray>{received(noise), sent(read18), received(kPasswordReply)};
    QList<QByteArray> byByte{sent(read18), received(noise)};
    for (char c : kPasswordReply)
        byByte << received(QByteArray(1, c));
    QTest::newRow("noise, then the reply byte by byte") << byByte;
    QTest::newRow("no request seen") << QList<QByteArray>{received(kPasswordReply)};
    QTest::newRow("no request seen, a leading mark") << QList<QByteArray>{received("&" + kPasswordReply)};
    QTest::newRow("split, and asked again in between")
        << QList<QByteArray>{sent(read18), received(kPasswordReply.left(4)), sent(read18),
                             received(kPasswordReply.mid(4)), received(kPasswordReply)};
    QTest::newRow("a count shorter than the text")
        << QList<QByteArray>{sent(read18), received("R\x02" + kPassword + "#\r")};
    QTest::newRow("a value byte 0xA4 in the text") << QList<QByteArray>{sent(read18), received("R\x07Zq\xA4"
                                                                                               "7Xw9#\r")};
    QTest::newRow("after a write frame")
        << QList<QByteArray>{sent(read18), sent(hex("E2 34 02")), received(kPasswordReply)};
}

void LineAnnotationTest::passwordHiddenWithoutItsRequest() {
    QFETCH(QList<QByteArray>, steps);
    LineAnnotator annotator;
    QStringList leaks;
    for (const QByteArray& step : steps) {
        const QByteArray bytes = step.mid(1);
        const AnnotatedLine line = step.startsWith('>') ? annotator.sent(bytes) : annotator.received(bytes);
        if (step.startsWith('<')) leaks << leaked(line);
    }
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join("; ")));
}

// Doubt ends where the module's answers or its reset account for every request for the
// secret block: the blocks after it are named and shown again.
void LineAnnotationTest::repliesNamedAgainOnceNoSecretIsDue_data() {
    QTest::addColumn<QList<QByteArray>>("steps");
    QTest::addColumn<QString>("lastMeaning");
    QTest::addColumn<QString>("lastPrintable");
    const QByteArray read18 = hex("D2 42"), read19 = hex("D2 43");
    QTest::newRow("both answers to a repeated request came") << QList<QByteArray>{sent(read18),
                                                                                  sent(read18),
                                                                                  received(kPasswordReply),
                                                                                  received(kPasswordReply),
                                                                                  sent(read19),
                                                                                  received("R\x05#\r")}
                                                             << "reply, block 19: value 5"
                                                             << "R.#.";
    QTest::newRow("the module reset")
        << QList<QByteArray>{sent(read18),        sent(read18), received(kPasswordReply),
                             received(hex("A4")), sent(read19), received("R\x05#\r")}
        << "reply, block 19: value 5"
        << "R.#.";
    QTest::newRow("the late answer took the next reply's place")
        << QList<QByteArray>{sent(read18),
                             sent(read18),
                             received(kPasswordReply),
                             sent(read19),
                             received("R\x05#\r"),
                             sent(hex("D2 31")),
                             received("R\x03"
                                      "359#\r")}
        << "reply, block 1: \"359\""
        << "R.359#.";
    QTest::newRow("a sense time of 164 is a value")
        << QList<QByteArray>{sent(hex("D2 37")), received(hex("52 A4 23 0D"))} << "reply, block 7: value 164"
        << "R.#.";
}

void LineAnnotationTest::repliesNamedAgainOnceNoSecretIsDue() {
    QFETCH(QList<QByteArray>, steps);
    QFETCH(QString, lastMeaning);
    QFETCH(QString, lastPrintable);
    LineAnnotator annotator;
    AnnotatedLine line;
    for (const QByteArray& step : steps)
        line = step.startsWith('>') ? annotator.sent(step.mid(1)) : annotator.received(step.mid(1));
    QCOMPARE(line.meaning, lastMeaning);
    QCOMPARE(line.printable, lastPrintable);
}

// A flood's chunk shows its first bytes and how many more came; the annotator still
// follows all of them.
void LineAnnotationTest::longChunkShowsItsFirstBytes() {
    LineAnnotator annotator;
    annotator.sent(hex("D2 35"));
    const QByteArray chunk = QByteArray(5000, 'x') + "#\r";
    const AnnotatedLine line = annotator.received(chunk);
    QCOMPARE(line.more, chunk.size() - LineAnnotator::kShownBytes);
    QCOMPARE(line.printable, QString(LineAnnotator::kShownBytes, 'x'));
    annotator.sent(hex("D2 36"));
    QCOMPARE(annotator.received("R\x1e#\r").meaning, QString("reply, block 6: value 30"));
}

QTEST_GUILESS_MAIN(LineAnnotationTest)
#include "tst_line_annotation.moc"
