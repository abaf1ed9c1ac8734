// Files are read and replaced whole, and only when they are files: a full disk keeps the
// old file, a FIFO or a device is refused at once and never replaced.
#include "model/WholeFile.h"
#include "support/FileFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace zuvori;
using zuvori::test::BoundedChild;

namespace {
// The system's words for an error, in the language it speaks.
QString systemSays(int error) {
    // strerror gives the message in the current C locale, and decoding it with fromLocal8Bit lets
    // the expected texts below match in whatever language the system speaks.
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file that cannot be opened yields the marker text rather than an empty array, so it fails a
// comparison with an expected empty file instead of passing it.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Any failed open, short write or flush aborts the whole run with qFatal, since a fixture not
// written as asked would make every later check meaningless.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(path));
}

// Hidden and system entries are listed too, so a temporary left beside the target shows up even
// when its name starts with a dot. Sorting by name keeps the list comparable with QCOMPARE.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// lstat reports a symlink as a link rather than as its target. A path that cannot be examined
// gives 0, which matches no file type and no expected permission bits.
mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode;
}

// Things that are no regular file, made in `folder`; the row names which.
QString makeIrregular(const QString& folder, const QString& kind) {
    // Every kind is made under the same name, so each row checks the same path in its messages.
    const QString path = folder + QLatin1String("/site.r5k9");
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("FIFO")) {
        if (::mkfifo(name.constData(), 0600) != 0) qFatal("mkfifo");
    } else if (kind == QLatin1String("directory")) {
        QDir(folder).mkdir(QStringLiteral("site.r5k9"));
    } else if (kind == QLatin1String("link to a FIFO")) {
        // The FIFO itself is made under another name and site.r5k9 only links to it. The refusal
        // must therefore look through the link, since the row expects "is a FIFO".
        if (::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600) != 0) qFatal("mkfifo");
        QFile::link(folder + "/pipe", path);
    } else if (kind == QLatin1String("character device")) {
        // A node of our own, so that a fault could only replace it, never the system's.
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) return {};
    }
    // Every kind reaches this line except a device node whose mknod failed, which returned an
    // empty path above. refusesWhatIsNoFile skips the row when it gets that empty path.
    return path;
}
} // namespace

class WholeFileTest : public QObject {
    Q_OBJECT
private slots:
    void replacesAFileWhole();
    void aSecretIsTheOwnersOnly();
    void aLinkKeepsLeadingToItsFile();
    void aFullDiskKeepsTheOldFile_data();
    void aFullDiskKeepsTheOldFile();
    void readsAFileWhole();
    void refusesWhatIsNoFile_data();
    void refusesWhatIsNoFile();
    void readsNoDeviceOfTheSystem();
};

// The old file's mode is set to 0640 so the check below can show that the new file takes over the
// old file's permission bits. The name list shows that nothing else is left in the folder. The
// second call creates a file that did not exist, with empty content. An empty QString is the
// success result throughout.
void WholeFileTest::replacesAFileWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.r5k9");
    put(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    QCOMPARE(replaceWholeFile(path, "new and longer", FileReaders::AsUsual), QString());
    QCOMPARE(contents(path), QByteArray("new and longer"));
    QCOMPARE(modeOf(path) & 0777, mode_t(0640)); // the readers the old file had
    QCOMPARE(namesIn(dir.path()), QStringList{"site.r5k9"});
    QCOMPARE(replaceWholeFile(dir.filePath("new.txt"), "", FileReaders::AsUsual), QString());
    QCOMPARE(contents(dir.filePath("new.txt")), QByteArray());
}

// OwnerOnly narrows an existing 0644 file to 0600, and it gives a newly made file 0600 as well.
void WholeFileTest::aSecretIsTheOwnersOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath("site.r5k9");
    put(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    QCOMPARE(replaceWholeFile(path, "password", FileReaders::OwnerOnly), QString());
    QCOMPARE(modeOf(path) & 0777, mode_t(0600));
    QCOMPARE(replaceWholeFile(dir.filePath("fresh.r5k9"), "password", FileReaders::OwnerOnly), QString());
    QCOMPARE(modeOf(dir.filePath("fresh.r5k9")) & 0777, mode_t(0600));
}

// Replacing through a symlink must write the file it points at in kept and leave the link itself a
// link. The kept folder must then hold only the target, with no temporary beside it.
void WholeFileTest::aLinkKeepsLeadingToItsFile() {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("kept");
    put(dir.filePath("kept/site.r5k9"), "old");
    QVERIFY(QFile::link(dir.filePath("kept/site.r5k9"), dir.filePath("site.r5k9")));
    QCOMPARE(replaceWholeFile(dir.filePath("site.r5k9"), "new", FileReaders::AsUsual), QString());
    QVERIFY(S_ISLNK(modeOf(dir.filePath("site.r5k9"))));
    QCOMPARE(contents(dir.filePath("kept/site.r5k9")), QByteArray("new"));
    QCOMPARE(namesIn(dir.filePath("kept")), QStringList{"site.r5k9"});
}

void WholeFileTest::aFullDiskKeepsTheOldFile_data() {
    QTest::addColumn<int>("room"); // bytes a file may grow to
    QTest::addColumn<int>("size"); // bytes to write
    QTest::newRow("no room at all") << 0 << 900;
    QTest::newRow("room for half") << 450 << 900;
    QTest::newRow("one byte short") << 899 << 900;
    // 1 << 20 is 1048576 bytes to write, against room for a single byte.
    QTest::newRow("a large file, a chunk short") << 1 << (1 << 20);
}

// A file may not grow beyond `room` (as on a full disk, without needing one): the
// writes fail, the old file stays whole, nothing is left beside it, and the failure is
// said.
void WholeFileTest::aFullDiskKeepsTheOldFile() {
    QFETCH(int, room);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("site.r5k9");
    const QByteArray old = "the old configuration, whole\n";
    put(path, old);
    // The bytes the lambda returns come back as outcome.said, and here they are replaceWholeFile's
    // error text. They only count when finished is true.
    const BoundedChild::Outcome outcome = BoundedChild::run([&] {
        BoundedChild::limitFileSize(room);
        return replaceWholeFile(path, QByteArray(size, 'x'), FileReaders::OwnerOnly).toUtf8();
    });
    QVERIFY(outcome.finished);
    // The expected error is the path, a colon and the system's words for EFBIG, the error a write
    // past the file size limit gets.
    QCOMPARE(QString::fromUtf8(outcome.said), path + ": " + systemSays(EFBIG));
    QCOMPARE(contents(path), old);
    QCOMPARE(namesIn(dir.path()), QStringList{"site.r5k9"});

    // With room enough the same call replaces it.
    const BoundedChild::Outcome roomy = BoundedChild::run([&] {
        // A limit of exactly size bytes is enough. The "one byte short" row sits just under this
        // boundary.
        BoundedChild::limitFileSize(size);
        return replaceWholeFile(path, QByteArray(size, 'x'), FileReaders::OwnerOnly).toUtf8();
    });
    QCOMPARE(roomy.said, QByteArray());
    QCOMPARE(contents(path), QByteArray(size, 'x'));
}

void WholeFileTest::readsAFileWhole() {
    QTemporaryDir dir;
    put(dir.filePath("a"), "0123456789");
    // readWholeFile returns a variant: the bytes on success or the error text on failure, taken
    // out here with std::get.
    auto read = readWholeFile(dir.filePath("a"), 100);
    QCOMPARE(std::get<QByteArray>(read), QByteArray("0123456789"));
    // With a limit of 4, the ten-byte file gives the five bytes "01234", one more than allowed,
    // and that extra byte is how a caller can tell the file is larger.
    read = readWholeFile(dir.filePath("a"), 4); // one byte past the limit tells "larger"
    QCOMPARE(std::get<QByteArray>(read), QByteArray("01234"));
    read = readWholeFile(dir.filePath("missing"), 100);
    QCOMPARE(std::get<QString>(read), dir.filePath("missing") + ": " + systemSays(ENOENT));
}

void WholeFileTest::refusesWhatIsNoFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("FIFO") << "FIFO"
                          << "is a FIFO, not a regular file";
    QTest::newRow("link to a FIFO") << "link to a FIFO"
                                    << "is a FIFO, not a regular file";
    QTest::newRow("directory") << "directory"
                               << "is a directory, not a regular file";
    QTest::newRow("character device") << "character device"
                                      << "is a character device, not a regular file";
}

// Refused at once, for reading and for replacing, and left as it was.
void WholeFileTest::refusesWhatIsNoFile() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = makeIrregular(dir.path(), kind);
    if (path.isEmpty()) QSKIP("making a device node needs root");
    const mode_t before = modeOf(path);
    // Reading and replacing each run through BoundedChild, and finished is checked with a
    // "blocked" message. An open that waited on the FIFO therefore fails the check instead of
    // passing unnoticed.
    const BoundedChild::Outcome read = BoundedChild::run([&] {
        const auto outcome = readWholeFile(path, 1000);
        // A successful read is turned into the word "read", which can never equal the expected
        // refusal.
        return std::holds_alternative<QString>(outcome) ? std::get<QString>(outcome).toUtf8() : "read";
    });
    QVERIFY2(read.finished, "reading blocked");
    // Refusals join the path and the reason with a space, while errors that come from the system
    // use a colon.
    QCOMPARE(QString::fromUtf8(read.said), path + " " + said);
    const BoundedChild::Outcome replaced =
        BoundedChild::run([&] { return replaceWholeFile(path, "new", FileReaders::AsUsual).toUtf8(); });
    QVERIFY2(replaced.finished, "replacing blocked");
    QCOMPARE(QString::fromUtf8(replaced.said), path + " " + said);
    // The full mode, type bits included, must be as before, so the FIFO, directory or device is
    // still there and was not swapped for a regular file.
    QCOMPARE(modeOf(path), before);
    // filter matches ".part" anywhere in a name, so any such leftover in the folder fails the row.
    QCOMPARE(namesIn(dir.path()).filter(".part"), QStringList());
}

// Only the reading half is run on the system's own /dev/null. Replacing is tried only on the nodes
// the tests make themselves.
void WholeFileTest::readsNoDeviceOfTheSystem() {
    const BoundedChild::Outcome read = BoundedChild::run([] {
        const auto outcome = readWholeFile("/dev/null", 1000);
        return std::holds_alternative<QString>(outcome) ? std::get<QString>(outcome).toUtf8() : "read";
    });
    QCOMPARE(read.said, QByteArray("/dev/null is a character device, not a regular file"));
}

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_whole_file.moc"
