// The customer's record as a reader gets it: rendered by a PDF reader's tools, measured
// in points on the page, read as text, and looked at as an image beside the reference.
#include "model/ParameterCatalogue.h"
#include "model/ShownValue.h"
#include "record/ModuleRecord.h"
#include "record/RecordSource.h"
#include "support/CommaDecimalLocale.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace zuvori;

// Lets Field serve as a column type in valuesInTheUnitOfTheirRow_data.
Q_DECLARE_METATYPE(zuvori::Field)

namespace {
// The reference page, kept beside the tests; ZUVORI_RENEW_RECORD_REFERENCE=1 writes it anew.
const QString kReference = QStringLiteral(ZUVORI_TESTS_DIR "/record/reference-a4.png");
// The rendering resolution must match the one the reference was saved at, or the size comparison
// fails; an A4 width of 595.28 pt at 60 dpi is about 496 pixels.
constexpr int kReferenceDpi = 60;

// A fixed time, so the record's text and the rendered image do not depend on the clock.
QDateTime madeAt() {
    return QDateTime(QDate(2026, 12, 13), QTime(10, 15));
}

// Builds the one record every test renders. It starts from each parameter's default text and
// overrides a few, so text and pixel comparisons repeat from run to run.
RecordContent sampleRecord() {
    RecordContent content;
    ParameterValues& v = content.values;
    for (const Parameter& p : parameters())
        v.text(p.field) = QString::fromLatin1(p.defaultText);
    v.text(Field::Obj) = QStringLiteral("42");
    v.text(Field::GSMnum) = QStringLiteral("+359888765432");
    v.text(Field::GSMnum_text) = QStringLiteral("0888123456");
    v.text(Field::ALsense) = QStringLiteral("120");
    v.text(Field::RSsense) = QStringLiteral("25");
    v.text(Field::Test) = QStringLiteral("24");
    v.text(Field::Rele) = QStringLiteral("10");
    v.text(Field::RingTime) = QStringLiteral("3");
    v.text(Field::APN) = QStringLiteral("inet-gprs.mtel.bg");
    v.text(Field::APNps) = QStringLiteral("Zq7secret");
    v.flags9 = 0xD0; // GSM-1 for SMS, SMS-OUTPUT, SMS-START
    v.flags8 = 0x82; // GPRS/SMS mode, GSM-1 for Ring
    v.ringMode = 1;
    // Site, installer and notes, in that order; the notes hold a line feed, and the text test
    // expects each of their lines.
    content.details = {QStringLiteral("Bakery Petrov, 12 Vitosha Blvd"), QStringLiteral("Ivan Georgiev"),
                       QStringLiteral("Panel in the back office.\nAntenna on the roof.")};
    content.source = QStringLiteral("Verified in the module on 2026-12-13 10:12");
    content.made = madeAt();
    content.tool = QStringLiteral("ZUvori for GSM-R5K9 - ver.3.6.19");
    return content;
}

// Gives an empty string when the program is not on the PATH, which initTestCase checks before any
// test runs.
QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// What the program printed, or nothing when it failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments) {
    // Only standard output is returned. A timeout after 30 s, a crash or a nonzero exit give
    // nullopt, and callers turn that into empty text via value_or, which the later checks then
    // fail on.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// A box in points; yMax is its lower edge, since the foot check takes the largest yMax as the
// lowest ink.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

// The page size and every word's box, in points, as pdftotext -bbox finds them.
struct RenderedPage {
    double width = 0, height = 0;
    QList<Word> words;
};

// Parses the -bbox HTML with regular expressions. The first page tag gives the size, which stays 0
// by 0 when none matches, and word text is kept as it stands in the HTML.
RenderedPage wordBoxes(const QString& pdf) {
    RenderedPage page;
    const QString html =
        QString::fromUtf8(run(tool("pdftotext"), {"-bbox", pdf, "-"}).value_or(QByteArray()));
    const QRegularExpression pageTag(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    const auto size = pageTag.match(html);
    if (size.hasMatch()) {
        page.width = size.captured(1).toDouble();
        page.height = size.captured(2).toDouble();
    }
    const QRegularExpression wordTag(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = wordTag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        page.words << Word{m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                           m.captured(3).toDouble(), m.captured(4).toDouble()};
    }
    return page;
}

// The -layout output keeps columns apart with runs of spaces; simplified collapses every
// whitespace run, line feeds included, to one space. That lets phrases such as "Object 0042" match
// across table gaps and line breaks.
QString pageText(const QString& pdf) {
    return QString::fromUtf8(run(tool("pdftotext"), {"-layout", pdf, "-"}).value_or(QByteArray()))
        .simplified();
}

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class ModuleRecordTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readableOnThePaperOfThePlace_data();
    void readableOnThePaperOfThePlace();
    void saysEveryValueWithItsUnit();
    void looksAsTheReference();
    void sameRecordUnderACommaDecimalLocale();
    void valuesInTheUnitOfTheirRow_data();
    void valuesInTheUnitOfTheirRow();
    void sourceOfTheValues_data();
    void sourceOfTheValues();

private:
    // Holds the PDFs and images each test writes; the directory and its contents go away with the
    // test object.
    QTemporaryDir folder_;
};

void ModuleRecordTest::initTestCase() {
    QVERIFY(folder_.isValid());
    // A skip in initTestCase skips every test of the class.
    if (tool("pdftotext").isEmpty() || tool("pdftoppm").isEmpty() || tool("pdfinfo").isEmpty())
        QSKIP("pdftotext and pdftoppm (Debian package poppler-utils) read the record");
}

void ModuleRecordTest::readableOnThePaperOfThePlace_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // Expected sizes in points: A4 is 595.28 by 841.89 and Letter is 612 by 792. recordPageSize
    // chooses the paper from the locale.
    QTest::newRow("A4 in Bulgaria") << QLocale(QLocale::Bulgarian, QLocale::Bulgaria) << 595.28 << 841.89;
    QTest::newRow("A4 in Britain") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 595.28 << 841.89;
    QTest::newRow("Letter in the United States")
        << QLocale(QLocale::English, QLocale::UnitedStates) << 612.0 << 792.0;
}

// Body text of 9 pt and more measures at least 8 pt from the bottom of its lowest letter
// to the top of its highest; the record spans the page, not a corner of it.
void ModuleRecordTest::readableOnThePaperOfThePlace() {
    QFETCH(QLocale, locale);
    QFETCH(double, width);
    QFETCH(double, height);
    // The data tag names the file, so rows do not overwrite one another.
    const QString pdf = folder_.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(pdf, moduleRecordPdf(sampleRecord(), recordPageSize(locale))));

    const RenderedPage page = wordBoxes(pdf);
    // Allows up to 1 pt either way for rounding in the reported size.
    QVERIFY2(qAbs(page.width - width) < 1 && qAbs(page.height - height) < 1,
             qPrintable(QStringLiteral("page %1 x %2").arg(page.width).arg(page.height)));
    // More than 100 words keeps a failed or empty extraction from passing the loop below with
    // nothing checked.
    QVERIFY(page.words.size() > 100);
    // left starts at the page width and right and bottom at 0, so the first word sets all three.
    double left = page.width, right = 0, bottom = 0;
    for (const Word& w : page.words) {
        QVERIFY2(w.yMax - w.yMin >= 8,
                 qPrintable(QStringLiteral("\"%1\" is %2 pt high").arg(w.text).arg(w.yMax - w.yMin)));
        left = qMin(left, w.xMin);
        right = qMax(right, w.xMax);
        bottom = qMax(bottom, w.yMax);
    }
    // The text must span at least half the page, for example 297.64 pt on A4.
    QVERIFY2(right - left >= page.width / 2,
             qPrintable(QStringLiteral("text spans %1 of %2 pt").arg(right - left).arg(page.width)));
    QVERIFY2(bottom <= page.height, "past the page's foot");
    const QByteArray info = run(tool("pdfinfo"), {pdf}).value_or(QByteArray());
    // The line feed after 1 in the pattern keeps "Pages: 12" from passing, so the record must be
    // exactly one page.
    QVERIFY2(QRegularExpression("\\bPages: +1\\n").match(QString::fromLatin1(info)).hasMatch(),
             info.constData());
}

// Every parameter by name and value with its unit; the password only as set.
void ModuleRecordTest::saysEveryValueWithItsUnit() {
    const QString pdf = folder_.filePath("text.pdf");
    QVERIFY(writeFile(pdf, moduleRecordPdf(sampleRecord(), QPageSize(QPageSize::A4))));
    const QString page = pageText(pdf);
    // Values appear with units: a sense of 120 shows as 12.0 s, 25 as 2.5 s, and a ring time of 3
    // as 30 s. The object number 42 shows as 0042, and the password only as "set".
    for (const char* expected : {"Object 0042",
                                 "Site or customer Bakery Petrov, 12 Vitosha Blvd",
                                 "Installer Ivan Georgiev",
                                 "Record made 2026-12-13 10:15 with ZUvori for GSM-R5K9 - ver.3.6.19",
                                 "Verified in the module on 2026-12-13 10:12",
                                 "Object number 0042",
                                 "Central station 1",
                                 "Radio format 1",
                                 "GSM 1 telephone number +359888765432",
                                 "GSM 2 telephone number 0888123456",
                                 "Test period 24",
                                 "Output period 10",
                                 "Alarm sense time 12.0 s",
                                 "Restore sense time 2.5 s",
                                 "Open sense time 0.2 s",
                                 "AC trouble sense time 0.5 s",
                                 "Ring time 30 s",
                                 "Number of servers 4",
                                 "Access point (APN) inet-gprs.mtel.bg",
                                 "Password set",
                                 "GSM 1 yes yes",
                                 "GSM 2 no no",
                                 "SMS on output (SMS-OUTPUT) yes",
                                 "SMS on alarm (SMS-AL) no",
                                 "GPRS/SMS mode yes",
                                 "Ring in ALARM",
                                 "SMS-OUTPUT REVERSE no",
                                 "Panel in the back office.",
                                 "Antenna on the roof.",
                                 "Installer's signature",
                                 "Customer's signature"})
        QVERIFY2(page.contains(QString::fromLatin1(expected)),
                 qPrintable(QString(expected) + " not in: " + page));
    // Neither a piece of the password nor a row of asterisks may appear.
    QVERIFY(!page.contains("Zq7"));
    QVERIFY(!page.contains("*****"));
}

// The page as an eye sees it, in the fixed font: compared pixel by pixel with the page
// kept in tests/record/. Antialiasing may differ a little between builds of the renderer;
// a moved line, a changed size or a lost table does not pass.
void ModuleRecordTest::looksAsTheReference() {
    // Skips only when the font is not an exact match and the family found differs too.
    if (!QFontInfo(recordFont()).exactMatch() && QFontInfo(recordFont()).family() != recordFont().family())
        QSKIP("the record's font (Debian package fonts-dejavu-core) is missing");
    const QString pdf = folder_.filePath("look.pdf");
    QVERIFY(writeFile(pdf, moduleRecordPdf(sampleRecord(), QPageSize(QPageSize::A4))));
    const QString stem = folder_.filePath("look");
    // -singlefile writes stem.png with no page number added, which is the name read next.
    QVERIFY(run(tool("pdftoppm"),
                {"-png", "-gray", "-r", QString::number(kReferenceDpi), "-singlefile", pdf, stem}));
    // Eight-bit gray gives one byte per pixel, so scan lines compare directly.
    const QImage page = QImage(stem + ".png").convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!page.isNull());
    // When renewing, the fresh page becomes the reference before it is loaded, so that run
    // compares the page with itself.
    if (qEnvironmentVariableIntValue("ZUVORI_RENEW_RECORD_REFERENCE") == 1) QVERIFY(page.save(kReference));
    const QImage reference = QImage(kReference).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY2(!reference.isNull(), qPrintable(kReference));
    // The sizes must match before the loop, which indexes both images by the page's dimensions.
    QCOMPARE(page.size(), reference.size());

    qint64 differing = 0, inked = 0;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* a = page.constScanLine(y);
        const uchar* b = reference.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            // Inked counts the reference's dark pixels below 128; differing counts any pixel whose
            // gray levels differ by more than 64.
            if (b[x] < 128) ++inked;
            if (qAbs(int(a[x]) - int(b[x])) > 64) ++differing;
        }
    }
    // With almost nothing inked, the 1 per cent limit below would mean nothing.
    QVERIFY2(inked > 2000, "the reference is all but blank");
    const QString rendered = folder_.filePath("rendered.png");
    // At most 1 per cent of the inked count may differ, in integer arithmetic: 20000 inked pixels
    // allow 200.
    QVERIFY2(differing * 100 <= inked, qPrintable(QStringLiteral("%1 pixels differ (of %2 inked); see %3")
                                                      .arg(differing)
                                                      .arg(inked)
                                                      .arg(rendered)));
    Q_UNUSED(page.save(rendered));
}

// A desk whose C library writes decimals with a comma makes the very same record.
void ModuleRecordTest::sameRecordUnderACommaDecimalLocale() {
    // The default-locale record is the baseline; it must contain a decimal value, so the
    // comparison after the switch has one to check.
    const QString plain = folder_.filePath("plain.pdf");
    QVERIFY(writeFile(plain, moduleRecordPdf(sampleRecord(), QPageSize(QPageSize::A4))));
    const QString expected = pageText(plain);
    QVERIFY(expected.contains("Restore sense time 2.5 s"));

    test::CommaDecimalLocale locale;
    ZUVORI_REQUIRE_LOCALE(locale);
    const QString comma = folder_.filePath("comma.pdf");
    QVERIFY(writeFile(comma, moduleRecordPdf(sampleRecord(), QPageSize(QPageSize::A4))));
    // The whole extracted text must be identical, not just the decimal values.
    QCOMPARE(pageText(comma), expected);
}

void ModuleRecordTest::valuesInTheUnitOfTheirRow_data() {
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Sense times are held in tenths and shown with one decimal: 25 gives 2.5 s and 120 gives 12.0
    // s.
    QTest::newRow("sense in tenths") << Field::ALsense << "25"
                                     << "2.5 s";
    QTest::newRow("sense whole seconds") << Field::OPsense << "120"
                                         << "12.0 s";
    QTest::newRow("sense least") << Field::ACsense << "5"
                                 << "0.5 s";
    QTest::newRow("sense most") << Field::CLsense << "250"
                                << "25.0 s";
    // The ring time is held in tens of seconds, so 9 shows as 90 s.
    QTest::newRow("ring time in tens of seconds") << Field::RingTime << "9"
                                                  << "90 s";
    // Test and output periods get no unit, and 250 is shown as a plain number too.
    QTest::newRow("test period: the module's unit") << Field::Test << "24"
                                                    << "24";
    QTest::newRow("output period: the module's unit") << Field::Rele << "240"
                                                      << "240";
    QTest::newRow("output 250 is a setting") << Field::Rele << "250"
                                             << "250";
    // A value outside its range, or empty text, is shown as it is, with no unit.
    QTest::newRow("out of range as it is") << Field::ALsense << "1"
                                           << "1";
    QTest::newRow("not a number as it is") << Field::Test << ""
                                           << "";
    // 2.5 rounds half to even to 2, as the write does, and 2 tenths show as 0.2 s.
    QTest::newRow("rounded as the write does") << Field::ALsense << "2.5"
                                               << "0.2 s";
    QTest::newRow("a count has none") << Field::SRV << "4"
                                      << "4";
    QTest::newRow("a phone number has none") << Field::GSMnum << "0888123456"
                                             << "0888123456";
    // The password itself never shows; empty text reads "not set" and any other text reads "set".
    // The user name shows as typed.
    QTest::newRow("password set") << Field::APNps << "Zq7secret"
                                  << "set";
    QTest::newRow("password not set") << Field::APNps << ""
                                      << "not set";
    QTest::newRow("user shown") << Field::APNun << "mtel"
                                << "mtel";
}

void ModuleRecordTest::valuesInTheUnitOfTheirRow() {
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(shownValue(field, text), shown);
}

void ModuleRecordTest::sourceOfTheValues_data() {
    // Each inner list is one batch of events handed to note together, under one time.
    QTest::addColumn<QList<QList<SessionEvent>>>("steps");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("sentence");
    // The sentence whenever no completed read or verified write stands, or when the window's
    // values were edited.
    const QString notWritten = QStringLiteral("NOT written to a module: values as shown in the window");
    using Steps = QList<QList<SessionEvent>>;
    // Each later batch replaces what came before: a failed write or a read cut short resets the
    // source, while progress and mode events leave it.
    QTest::newRow("nothing yet") << Steps{} << false << notWritten;
    QTest::newRow("read") << Steps{{event::ReadCompleted{}}} << false
                          << QStringLiteral("Read from the module on 2026-12-13 10:01");
    QTest::newRow("read, then edited") << Steps{{event::ReadCompleted{}}} << true << notWritten;
    QTest::newRow("verified write") << Steps{{event::ReadCompleted{}}, {event::WriteVerified{}}} << false
                                    << QStringLiteral("Verified in the module on 2026-12-13 10:02");
    QTest::newRow("verified, then read") << Steps{{event::WriteVerified{}}, {event::ReadCompleted{}}} << false
                                         << QStringLiteral("Read from the module on 2026-12-13 10:02");
    QTest::newRow("compared") << Steps{{event::CompareCompleted{}}} << false
                              << QStringLiteral("Read from the module on 2026-12-13 10:01");
    QTest::newRow("failed write after a read")
        << Steps{{event::ReadCompleted{}}, {event::WriteFailed{}}} << false << notWritten;
    QTest::newRow("read cut short after a write")
        << Steps{{event::WriteVerified{}}, {event::ReadFailed{7}}} << false << notWritten;
    QTest::newRow("other events change nothing")
        << Steps{{event::WriteVerified{}}, {event::ProgramModeConfirmed{}, event::Progress{0}}} << false
        << QStringLiteral("Verified in the module on 2026-12-13 10:01");
}

void ModuleRecordTest::sourceOfTheValues() {
    QFETCH(QList<QList<SessionEvent>>, steps);
    QFETCH(bool, edited);
    QFETCH(QString, sentence);
    RecordSource source;
    QDateTime when(QDate(2026, 12, 13), QTime(10, 0));
    // Each batch is stamped one minute after the last, from 10:00, so the first batch shows 10:01
    // and the second 10:02.
    for (const auto& events : steps)
        source.note(events, when = when.addSecs(60));
    // Edited overrides any read or verify and gives the not-written sentence.
    QCOMPARE(source.sentence(edited), sentence);
}

// Font lookup in the image test needs a GUI application, which the GUI-less main of the model
// tests would not create.
QTEST_MAIN(ModuleRecordTest)
#include "tst_module_record.moc"
