// The soak: many full reads and writes with read-back through the real window, a real
// port and the simulated module on a noisy, chunked line with short replies, where some
// write frames are lost and the module is sometimes reset in the middle of a write.
// Every read must complete and show what the module holds. Every write must end with a
// verdict: " Write verified " only when the module holds every byte the soak typed, and
// a write that no fault touched must be verified. Resident memory must not grow.
//
//   soak [--reads N] [--writes N] [--lose-writes PERCENT] [--resets PERCENT] [--seed N]
#include "model/ParameterCatalogue.h"
#include "support/ModalBoxes.h"
#include "support/ModuleBench.h"
#include "ui/ControlCatalogue.h"
#include "ui/TypedLengthLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>

using namespace zuvori;
using namespace zuvori::test;

namespace {
long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// What the window must show for the module's stored bytes, decoded here afresh.
QStringList mismatches(ModuleBench& bench, const std::map<int, QByteArray>& stored) {
    QStringList wrong;
    const auto expect = [&](Field field, const QString& shown) {
        if (bench.text(field) != shown)
            wrong << QStringLiteral("%1 shows \"%2\", module holds \"%3\"")
                         .arg(catalogue::fieldControl(field).objectName, bench.text(field), shown);
    };
    const auto phone = [](QByteArray text) {
        if (text.contains('F')) text.chop(1);
        return QString::fromLatin1(text);
    };
    const auto number = [&](int block) { return QString::number(quint8(stored.at(block).at(0))); };
    expect(Field::GSMnum, phone(stored.at(1)));
    expect(Field::GSMnum_text, phone(stored.at(2)));
    expect(Field::Sys, QString::fromLatin1(stored.at(3).mid(0, 1)));
    expect(Field::RF, QString::fromLatin1(stored.at(3).mid(1, 1)));
    expect(Field::Obj, QString::fromLatin1(stored.at(3).mid(2, 4)));
    const std::pair<Field, int> bytes[] = {{Field::Test, 4},       {Field::Rele, 6},     {Field::OPsense, 7},
                                           {Field::CLsense, 8},    {Field::ALsense, 9},  {Field::RSsense, 10},
                                           {Field::ACTRsense, 11}, {Field::ACsense, 12}, {Field::SRV, 15},
                                           {Field::RingTime, 19}};
    for (const auto& [field, block] : bytes)
        expect(field, number(block));
    expect(Field::GSMnum_3, phone(stored.at(13)));
    expect(Field::GSMnum_4, phone(stored.at(14)));
    expect(Field::APN, QString::fromLatin1(stored.at(16)));
    expect(Field::APNun, QString::fromLatin1(stored.at(17)));
    expect(Field::APNps, QString::fromLatin1(stored.at(18)));
    const ParameterValues shown = bench.window.shownValues();
    for (int bit = 0; bit < 8; ++bit) {
        if (bool(shown.flags9 & (1 << bit)) != bool(quint8(stored.at(5).at(0)) & (1 << bit)))
            wrong << QStringLiteral("Check9_%1").arg(bit);
        if (bool(shown.flags8 & (1 << bit)) != bool(quint8(stored.at(5).at(1)) & (1 << bit)))
            wrong << QStringLiteral("Check8_%1").arg(bit);
    }
    const int ring = quint8(stored.at(20).at(0));
    if ((ring == 1 || ring == 0) && shown.ringMode != ring) wrong << "Option1";
    // A short last reply leaves Check10 unticked and shaded: the one value a read may leave unread.
    const bool reverse = quint8(stored.at(21).at(0)) == 1;
    const bool shaded = bench.control<QCheckBox>("Check10")->backgroundRole() == QPalette::Dark;
    if (shown.outputReverse != reverse && !shaded) wrong << "Check10";
    return wrong;
}

std::map<int, QByteArray> storedBlocks(SimulatorProcess& module) {
    const QJsonObject eeprom = module.report().value("eeprom").toObject();
    std::map<int, QByteArray> blocks;
    for (int k = 1; k <= 21; ++k)
        blocks[k] = QByteArray::fromHex(eeprom.value(QString::number(k)).toString().toLatin1());
    return blocks;
}

QString digits(QRandomGenerator& random, int minLength, int maxLength) {
    QString text;
    for (int i = random.bounded(minLength, maxLength + 1); i > 0; --i)
        text.append(QChar('0' + random.bounded(10)));
    return text;
}

QString letters(QRandomGenerator& random, int maxLength) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789.-";
    QString text;
    for (int i = random.bounded(maxLength + 1); i > 0; --i)
        text.append(QChar(alphabet[random.bounded(int(sizeof alphabet - 1))]));
    return text;
}

// Fills every field with a random valid value, as the operator might; returns the bytes
// the module must then hold, built here from the values, not by the tool.
std::map<int, QByteArray> editEverything(ModuleBench& bench, QRandomGenerator& random) {
    std::map<int, QByteArray> expected;
    const auto put = [&](Field field, const QString& text) {
        TypedLengthLimit::setWholeText(bench.field(field), text);
    };
    const Field phones[] = {Field::GSMnum, Field::GSMnum_text, Field::GSMnum_3, Field::GSMnum_4};
    const int phoneBlocks[] = {1, 2, 13, 14};
    for (int i = 0; i < 4; ++i) {
        const QString number = (random.bounded(2) ? "+" : "") + digits(random, 1, 17);
        put(phones[i], number);
        expected[phoneBlocks[i]] = number.toLatin1();
    }
    const int sys = random.bounded(8), rf = random.bounded(3), obj = random.bounded(1, 8001);
    put(Field::Sys, QString::number(sys));
    put(Field::RF, QString::number(rf));
    put(Field::Obj, QString::number(obj));
    expected[3] = QStringLiteral("%1%2%3").arg(sys).arg(rf).arg(obj, 4, 10, QChar('0')).toLatin1();
    // A value of 164 travels as the byte of the module's reset notice (0xA4) and 194 as
    // that of its program-mode confirmation (0xC2); in a reply both are values. They
    // come often here, so that every run has some.
    const auto signalOften = [&](int value, int min, int max) {
        const int pick = random.bounded(8);
        if (pick == 0 && min <= 0xA4 && 0xA4 <= max) return 0xA4;
        if (pick == 1 && min <= 0xC2 && 0xC2 <= max) return 0xC2;
        return value;
    };
    const auto byteField = [&](Field field, int block, int value) {
        put(field, QString::number(value));
        expected[block] = QByteArray(1, char(value));
    };
    byteField(Field::Test, 4, signalOften(random.bounded(241), 0, 240));
    byteField(Field::Rele, 6, random.bounded(10) == 0 ? 250 : signalOften(random.bounded(241), 0, 240));
    byteField(Field::OPsense, 7, signalOften(random.bounded(2, 251), 2, 250));
    byteField(Field::CLsense, 8, signalOften(random.bounded(2, 251), 2, 250));
    byteField(Field::ALsense, 9, signalOften(random.bounded(2, 251), 2, 250));
    byteField(Field::RSsense, 10, signalOften(random.bounded(2, 251), 2, 250));
    byteField(Field::ACTRsense, 11, signalOften(random.bounded(5, 251), 5, 250));
    byteField(Field::ACsense, 12, signalOften(random.bounded(5, 251), 5, 250));
    byteField(Field::SRV, 15, random.bounded(1, 5));
    byteField(Field::RingTime, 19, random.bounded(2, 10));
    const Field texts[] = {Field::APN, Field::APNun, Field::APNps};
    for (int i = 0; i < 3; ++i) {
        const QString text = letters(random, parameter(texts[i]).maxLength);
        put(texts[i], text);
        expected[16 + i] = text.toLatin1();
    }
    // SMS-BAT, GSM-2 for SMS and SMS-START (or the second byte's like) make 0xA4.
    const int nine = signalOften(random.bounded(256), 0, 255),
              eight = signalOften(random.bounded(256), 0, 255);
    for (int bit = 0; bit < 8; ++bit) {
        bench.control<QCheckBox>(qPrintable(QStringLiteral("Check9_%1").arg(bit)))
            ->setChecked(nine & (1 << bit));
        bench.control<QCheckBox>(qPrintable(QStringLiteral("Check8_%1").arg(bit)))
            ->setChecked(eight & (1 << bit));
    }
    const char masks[2] = {char(nine), char(eight)};
    expected[5] = QByteArray(masks, 2);
    const int ring = random.bounded(2);
    bench.control<QRadioButton>(ring == 1 ? "Option1_0" : "Option1_1")->setChecked(true);
    expected[20] = QByteArray(1, char(ring));
    const bool reverse = random.bounded(2);
    bench.control<QCheckBox>("Check10")->setChecked(reverse);
    expected[21] = QByteArray(1, char(reverse));
    return expected;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(5);
    }
    return true;
}

bool readDone(ModuleBench& bench) {
    return bench.window.session().readStep() == 0 &&
           bench.control<QProgressBar>("ProgressBar1")->value() == 0;
}

// The module announces itself and the operator presses "Program" in its window.
bool enterProgramMode(ModuleBench& bench) {
    bench.module->resetNotice();
    if (!waitFor([&] { return bench.status() == " RESET "; }, 3000)) return false;
    click(bench.control<QPushButton>("Command5"));
    return waitFor([&] { return bench.status() == " Program mode "; }, 3000);
}

// What the boxes opened since `from` said, on one line.
QString said(const ModalBoxes& boxes, qsizetype from) {
    QStringList lines;
    for (qsizetype i = from; i < boxes.texts.size(); ++i) {
        const QString detail = boxes.details.value(i);
        lines << (detail.isEmpty() ? boxes.texts.at(i) : boxes.texts.at(i) + " (" + detail + ")");
    }
    return lines.join(" / ").replace(QRegularExpression("\\s*\\n\\s*"), " ");
}

// What happened to the writes, and what the window said about each.
struct WriteTally {
    int written = 0;
    int verified = 0;
    int faulty = 0;          // a frame was lost or the module was reset during the write
    int caught = 0;          // the module holds other bytes and the window says " Write ERROR !"
    int falseAlarms = 0;     // the module holds every byte, yet the window says " Write ERROR !"
    int falseVerdict = 0;    // " Write verified " over other bytes, or no verdict at all
    int untouchedFailed = 0; // no fault touched the write, and it did not end verified
    int readRequests = 0;    // read requests of the read-backs
};

// One write of random values, with the module perhaps reset when the write reaches
// resetAt (0: never); after the reset the operator may press "Program" in time.
void soakWrite(ModuleBench& bench, ModalBoxes& boxes, QRandomGenerator& random, int resetAt,
               WriteTally& tally) {
    const auto expected = editEverything(bench, random);
    const qsizetype boxesBefore = boxes.texts.size();
    const int lostBefore = bench.module->frames("lostWrites");
    const int requestsBefore = bench.module->frames("read");
    click(bench.control<QPushButton>("Command4"));
    bool reset = false;
    if (resetAt > 0 && waitFor([&] { return bench.window.session().writeStep() >= resetAt; }, 20000) &&
        bench.window.session().writeStep() != 0) {
        bench.module->resetNotice();
        reset = waitFor([&] { return bench.status() == " RESET "; }, 3000);
        if (random.bounded(2)) {
            QTest::qWait(random.bounded(100, 1500));
            click(bench.control<QPushButton>("Command5"));
        }
    }
    const bool ended = waitFor([&] { return bench.window.session().writeStep() == 0; }, 30000) &&
                       waitFor([&] { return readDone(bench); }, 15000);
    const QString verdict = bench.status();
    tally.readRequests += bench.module->frames("read") - requestsBefore;
    const bool touched = reset || bench.module->frames("lostWrites") > lostBefore;
    const auto stored = storedBlocks(*bench.module);
    QStringList wrongBlocks;
    for (const auto& [block, bytes] : expected)
        if (stored.at(block) != bytes) wrongBlocks << QString::number(block);

    ++tally.written;
    tally.faulty += touched ? 1 : 0;
    const bool verified = ended && verdict == " Write verified ";
    const bool failed = ended && verdict == " Write ERROR !";
    tally.verified += verified ? 1 : 0;
    if (failed && !wrongBlocks.isEmpty()) ++tally.caught;
    if (failed && wrongBlocks.isEmpty()) ++tally.falseAlarms;
    if ((!verified && !failed) || (verified && !wrongBlocks.isEmpty())) {
        ++tally.falseVerdict;
        std::fprintf(stderr, "write %d: \"%s\" (%s) while blocks differ: %s\n", tally.written,
                     qPrintable(verdict), ended ? "ended" : "did not end", qPrintable(wrongBlocks.join(',')));
    }
    if (touched)
        std::printf("soak: write %d: %d frames lost, %s; \"%s\" %s, module %s\n", tally.written,
                    bench.module->frames("lostWrites") - lostBefore,
                    reset ? qPrintable(QStringLiteral("module reset at block %1").arg(resetAt)) : "no reset",
                    qPrintable(verdict), qPrintable(said(boxes, boxesBefore)),
                    wrongBlocks.isEmpty() ? "holds every byte" : "differs");
    if (!touched && !verified) {
        ++tally.untouchedFailed;
        std::fprintf(stderr, "write %d: no fault, yet \"%s\"; blocks differ: %s\n", tally.written,
                     qPrintable(verdict), qPrintable(wrongBlocks.join(',')));
    }
    // A module left in active mode by the reset is brought back for the next read.
    if (!bench.module->report().value("programMode").toBool() && !enterProgramMode(bench))
        std::fprintf(stderr, "write %d: the module could not be brought back to program mode\n",
                     tally.written);
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption readsOption("reads", "Full reads.", "count", "200");
    const QCommandLineOption writesOption("writes", "Full writes with read-back.", "count", "20");
    const QCommandLineOption loseOption("lose-writes", "Share of write frames the line loses.", "percent",
                                        "3");
    const QCommandLineOption resetsOption("resets", "Share of writes during which the module is reset.",
                                          "percent", "25");
    const QCommandLineOption seedOption("seed", "Seed of the line's faults and the values.", "number", "1");
    options.addOptions({readsOption, writesOption, loseOption, resetsOption, seedOption});
    options.addHelpOption();
    options.process(app);
    const int reads = options.value(readsOption).toInt();
    const int writes = options.value(writesOption).toInt();
    const QString seed = options.value(seedOption);
    const int resetPercent = options.value(resetsOption).toInt();
    QRandomGenerator random(seed.toUInt());

    ModalBoxes boxes; // the operator reads each write-error box and presses OK
    ModuleBench bench({"--chunks", "1-9", "--garbage", "5", "--malformed-rate", "5", "--lose-writes",
                       options.value(loseOption), "--seed", seed});
    bench.openAndEnterProgramMode();
    waitFor([&] { return !bench.window.session().resetSeen(); }, 3000);

    QElapsedTimer clock;
    clock.start();
    int completed = 0, stalls = 0, readMismatches = 0;
    WriteTally tally;
    long rssAfterWarmUp = 0;
    const int writeEvery = writes > 0 ? qMax(1, reads / writes) : reads + 1;
    for (int i = 1; i <= reads; ++i) {
        if (!bench.control<QPushButton>("Command3")->isEnabled()) {
            std::fprintf(stderr, "read %d: the window is locked (%s; %s)\n", i, qPrintable(bench.status()),
                         qPrintable(said(boxes, 0)));
            break;
        }
        click(bench.control<QPushButton>("Command3"));
        while (!waitFor([&] { return readDone(bench); }, 10000)) {
            ++stalls; // a read waits for ever on a lost reply: a new "Read par." recovers
            click(bench.control<QPushButton>("Command3"));
        }
        ++completed;
        const QStringList wrong = mismatches(bench, storedBlocks(*bench.module));
        if (!wrong.isEmpty()) {
            ++readMismatches;
            std::fprintf(stderr, "read %d: %s\n", i, qPrintable(wrong.join("; ")));
        }
        if (i == qMin(10, reads)) rssAfterWarmUp = residentKiB();

        if (i % writeEvery == 0 && tally.written < writes) {
            const bool resetThisOne = random.bounded(100) < resetPercent;
            soakWrite(bench, boxes, random, resetThisOne ? random.bounded(2, 21) : 0, tally);
        }
    }
    const long rssAtEnd = residentKiB();
    const QJsonObject frames = bench.module->report().value("frames").toObject();
    const int requests = frames.value("read").toInt();
    std::printf(
        "soak: %d reads completed (%d stalls recovered, %d requests asked again), %d with wrong values\n",
        completed, stalls, requests - tally.readRequests - 21 * completed, readMismatches);
    std::printf("soak: %d writes with read-back, %d verified; %d touched by a lost frame or a reset\n",
                tally.written, tally.verified, tally.faulty);
    std::printf("soak: verification caught %d writes the module did not take, raised %d false alarms, "
                "gave %d false or missing verdicts; %d untouched writes not verified\n",
                tally.caught, tally.falseAlarms, tally.falseVerdict, tally.untouchedFailed);
    std::printf("soak: resident memory %ld KiB after warm-up, %ld KiB at the end (%+ld KiB); %.1f s\n",
                rssAfterWarmUp, rssAtEnd, rssAtEnd - rssAfterWarmUp, clock.elapsed() / 1000.0);
    // Allocator noise is a few hundred KiB; a leak per read would show in megabytes.
    const bool memoryFlat = rssAtEnd - rssAfterWarmUp < 2048;
    const bool ok = readMismatches == 0 && tally.falseVerdict == 0 && tally.untouchedFailed == 0 &&
                    completed == reads && memoryFlat;
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
