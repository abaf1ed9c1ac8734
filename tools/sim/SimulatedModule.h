#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <array>
#include <random>
#include <set>

namespace r5k9sim {

// Ways to make the module behave like a real line and a real, imperfect device.
struct Faults {
    bool ampersand = false;        // replies begin with "&"
    bool fillPhone = false;        // odd-length phone numbers come back padded with one "F"
    int chunkMin = 0;              // 0: a reply leaves in one piece
    int chunkMax = 0;              // otherwise in pieces of chunkMin..chunkMax bytes
    std::set<int> malformedOnce;   // blocks whose next reply loses its last value byte
    int malformedPercent = 0;      // share of all replies that lose it
    std::set<int> dropOnce;        // blocks whose next read request goes unanswered
    int silentFromBlock = -1;      // read requests for this block and later go unanswered, always
    int garbagePercent = 0;        // share of replies preceded by a few noise bytes (no "!", no "#")
    int lostWritePercent = 0;      // share of write frames lost on the line: not stored, no "!"
    std::set<int> lostWriteFrames; // these write frames (1 = the first since start) are lost so
    int hangUpAfterFrames = -1;    // hang up after this many read requests and write frames
    std::set<int> lateBlocks;      // blocks whose replies leave after the line's delay; empty: all
    quint32 seed = 1;
};

// The module's side of the wire: an EEPROM of 21 blocks, the reset window, program
// mode, read replies and write acknowledgements. It knows nothing of the tool's code.
class SimulatedModule {
public:
    static constexpr int kBlocks = 21;
    static constexpr qint64 kResetWindowMs = 2000;

    explicit SimulatedModule(Faults faults = {});

    // Stored value of block k (1..21): the characters of a text, the six identity
    // characters, the two mask bytes or the one value byte.
    QByteArray stored(int block) const { return eeprom_.at(block); }
    void store(int block, const QByteArray& value) { eeprom_.at(block) = value; }
    void factoryDefaults();

    static bool isText(int block);
    static int fixedLength(int block);

    // The reset notice; opens the window in which 0x84 is honoured.
    QByteArray resetNotice(qint64 nowMs);
    bool inProgramMode() const { return programMode_; }

    struct Output {
        QList<QByteArray> pieces;     // to send, in order, each as its own chunk
        QList<QByteArray> latePieces; // replies of late blocks: to send after the delay
        bool hangUp = false;          // close the line after sending them
        bool stored = false;          // the EEPROM changed
    };
    Output receive(const QByteArray& bytes, qint64 nowMs);

    QJsonObject report() const;

    // The image file: one line per block, "k hex".
    bool loadImage(const QString& path);
    bool saveImage(const QString& path) const;

private:
    QByteArray replyFor(int block);
    void queueReply(int block, const QByteArray& reply, Output& out);
    bool countFrame(Output& out);

    Faults faults_;
    std::array<QByteArray, kBlocks + 1> eeprom_{};
    qint64 lastResetMs_ = -1;
    bool programMode_ = false;
    QByteArray pending_;
    std::mt19937 random_;
    int framesSeen_ = 0;

    // What the report tells.
    int programRequests_ = 0;
    int programRefused_ = 0;
    int activeCommands_ = 0;
    int readRequests_ = 0;
    int writeFrames_ = 0;
    int lostWrites_ = 0;
    int ignoredInActiveMode_ = 0;
    int unparsed_ = 0;
    std::set<int> blocksWritten_;
    QByteArray received_;
};

} // namespace r5k9sim
