/*
 * Plays the module's side of the serial protocol. receive() buffers incoming bytes, splits them
 * into program, active, read and write frames, and returns acknowledgements and replies as pieces,
 * while a per-block table stands in for the module's memory. Program mode is granted only shortly
 * after resetNotice(), and reads and writes outside that mode are consumed but ignored. The Faults
 * settings, with a generator seeded from them, drop, delay, split, corrupt or pad replies, lose
 * writes or hang up. loadImage and saveImage keep the table as text.
 */
#include "SimulatedModule.h"

#include <QFile>
#include <QJsonArray>
#include <QTextStream>

namespace r5k9sim {

namespace {
constexpr unsigned char kResetNotice = 0xA4;
constexpr unsigned char kProgramConfirmation = 0xC2;
constexpr unsigned char kProgramRequest = 0x84;
constexpr unsigned char kActiveCommand = 0xFA;
constexpr unsigned char kReadRequest = 0xD2;
constexpr unsigned char kWriteFrame = 0xE2;
constexpr char kFirstBodyCharacter = 'M'; // the tool never looks at it
} // namespace

SimulatedModule::SimulatedModule(Faults faults) : faults_(std::move(faults)), random_(faults_.seed) {
    factoryDefaults();
}

// Slot 0 is empty so that each block number indexes its own slot; text blocks hold the value
// alone, without its length byte.
void SimulatedModule::factoryDefaults() {
    const auto byte = [](int v) { return QByteArray(1, char(v)); };
    eeprom_ = {QByteArray(), "359",   "359",   "110001", byte(2),      QByteArray("\xC0\x02", 2),
               byte(0),      byte(2), byte(2), byte(2),  byte(2),      byte(5),
               byte(5),      "359",   "359",   byte(4),  QByteArray(), QByteArray(),
               QByteArray(), byte(2), byte(1), byte(0)};
}

// Frames and replies for these blocks carry a length byte before the value; every other block has
// the fixed length given by fixedLength.
bool SimulatedModule::isText(int block) {
    return block == 1 || block == 2 || block == 13 || block == 14 || (block >= 16 && block <= 18);
}

int SimulatedModule::fixedLength(int block) {
    return block == 3 ? 6 : block == 5 ? 2 : 1;
}

QByteArray SimulatedModule::resetNotice(qint64 nowMs) {
    lastResetMs_ = nowMs;
    programMode_ = false;
    return QByteArray(1, char(kResetNotice));
}

// Counts program-mode reads and writes; once the count reaches hangUpAfterFrames, this frame and
// every later one hang up instead of being answered. With 5, for example, the fifth frame gets no
// reply.
bool SimulatedModule::countFrame(Output& out) {
    ++framesSeen_;
    if (faults_.hangUpAfterFrames > 0 && framesSeen_ >= faults_.hangUpAfterFrames) {
        out.hangUp = true;
        return true;
    }
    return false;
}

SimulatedModule::Output SimulatedModule::receive(const QByteArray& bytes, qint64 nowMs) {
    Output out;
    received_ += bytes;
    pending_ += bytes;
    // A hang-up, or a frame still incomplete, leaves the rest of the buffer in pending_, where the
    // next call finishes it.
    while (!pending_.isEmpty() && !out.hangUp) {
        const auto first = static_cast<unsigned char>(pending_.at(0));
        if (first == kProgramRequest) {
            pending_.remove(0, 1);
            ++programRequests_;
            // A request is accepted only within kResetWindowMs of the last reset notice; while
            // lastResetMs_ is negative, every request is refused.
            if (lastResetMs_ >= 0 && nowMs - lastResetMs_ <= kResetWindowMs) {
                programMode_ = true;
                out.pieces.append(QByteArray(1, char(kProgramConfirmation)));
            } else {
                ++programRefused_;
            }
        } else if (first == kActiveCommand) {
            pending_.remove(0, 1);
            ++activeCommands_;
            programMode_ = false;
        } else if (first == kReadRequest) {
            if (pending_.size() < 2) break;
            // The block number travels as an offset from the character '0', so block 21 arrives as
            // 0x45.
            const int block = static_cast<unsigned char>(pending_.at(1)) - 0x30;
            pending_.remove(0, 2);
            if (!programMode_) {
                ++ignoredInActiveMode_;
                continue;
            }
            ++readRequests_;
            if (countFrame(out)) break;
            // erase returns whether the block was in the set, so dropOnce and malformedOnce act
            // only on the first request for that block.
            if (faults_.dropOnce.erase(block)) continue;
            if (faults_.silentFromBlock > 0 && block >= faults_.silentFromBlock) continue;
            queueReply(block, replyFor(block), out);
        } else if (first == kWriteFrame) {
            if (pending_.size() < 3) break;
            const int block = static_cast<unsigned char>(pending_.at(1)) - 0x30;
            // Only the command byte is dropped, so parsing picks up again at the following byte.
            if (block < 1 || block > kBlocks) {
                pending_.remove(0, 1);
                ++unparsed_;
                continue;
            }
            // A text frame is command, block, length byte and that many value bytes; any other
            // frame is command, block and a fixed value, so block 3 takes 2 + 6 = 8 bytes.
            const qsizetype start = isText(block) ? 3 : 2;
            const qsizetype length =
                isText(block) ? static_cast<unsigned char>(pending_.at(2)) : fixedLength(block);
            if (pending_.size() < start + length) break;
            const QByteArray value = pending_.mid(start, length);
            pending_.remove(0, start + length);
            if (!programMode_) {
                ++ignoredInActiveMode_;
                continue;
            }
            ++writeFrames_;
            if (countFrame(out)) break;
            std::uniform_int_distribution<int> percent(0, 99);
            // A lost write is counted and consumed but neither stored nor acknowledged;
            // lostWriteFrames numbers write frames from 1.
            if ((faults_.lostWritePercent > 0 && percent(random_) < faults_.lostWritePercent) ||
                faults_.lostWriteFrames.count(writeFrames_)) {
                ++lostWrites_;
                continue;
            }
            eeprom_.at(block) = value;
            blocksWritten_.insert(block);
            out.stored = true;
            out.pieces.append("!");
        } else {
            pending_.remove(0, 1);
            ++unparsed_;
        }
    }
    return out;
}

QByteArray SimulatedModule::replyFor(int block) {
    // A reply is the leading character, a length byte for text blocks, the value and "#\r",
    // optionally led by "&". With fillPhone, a stored "359" comes back as "359F" with length 4.
    QByteArray body(1, kFirstBodyCharacter);
    if (block >= 1 && block <= kBlocks) {
        QByteArray value = eeprom_.at(block);
        const bool phone = block == 1 || block == 2 || block == 13 || block == 14;
        if (phone && faults_.fillPhone && value.size() % 2 == 1) value.append('F');
        if (isText(block)) body.append(char(value.size()));
        body.append(value);
        std::uniform_int_distribution<int> percent(0, 99);
        const bool malformed = faults_.malformedOnce.erase(block) ||
                               (faults_.malformedPercent > 0 && percent(random_) < faults_.malformedPercent);
        // Chopping drops the last value byte, or the length byte of an empty text value, but never
        // the leading character.
        if (malformed && body.size() > 1) body.chop(1);
    } else {
        body.append(char(0)); // index 0 names no block: a byte reply of nothing
    }
    return (faults_.ampersand ? QByteArray("&") : QByteArray()) + body + "#\r";
}

void SimulatedModule::queueReply(int block, const QByteArray& reply, Output& out) {
    QList<QByteArray>& pieces = faults_.lateBlocks.count(block) ? out.latePieces : out.pieces;
    std::uniform_int_distribution<int> percent(0, 99);
    if (faults_.garbagePercent > 0 && percent(random_) < faults_.garbagePercent) {
        // Noise that never looks like an acknowledgement or a terminator.
        QByteArray noise;
        std::uniform_int_distribution<int> letter('a', 'z');
        std::uniform_int_distribution<int> length(1, 8);
        for (int i = length(random_); i > 0; --i)
            noise.append(char(letter(random_)));
        pieces.append(noise);
    }
    if (faults_.chunkMax <= 0) {
        pieces.append(reply);
        return;
    }
    // Both bounds are raised to at least 1, and mid clips the last piece: a 7-byte reply drawn as
    // 3 and 3 splits into 3, 3 and 1.
    std::uniform_int_distribution<int> size(qMax(1, faults_.chunkMin), qMax(1, faults_.chunkMax));
    for (qsizetype at = 0; at < reply.size();) {
        const int piece = size(random_);
        pieces.append(reply.mid(at, piece));
        at += piece;
    }
}

QJsonObject SimulatedModule::report() const {
    QJsonObject frames{{"program", programRequests_}, {"programRefused", programRefused_},
                       {"active", activeCommands_},   {"read", readRequests_},
                       {"write", writeFrames_},       {"ignoredInActiveMode", ignoredInActiveMode_},
                       {"lostWrites", lostWrites_}};
    QJsonArray written;
    for (int block : blocksWritten_)
        written.append(block);
    QJsonObject eeprom;
    for (int block = 1; block <= kBlocks; ++block)
        eeprom.insert(QString::number(block), QString::fromLatin1(eeprom_.at(block).toHex()));
    return {{"frames", frames},      {"blocksWritten", written},
            {"unparsed", unparsed_}, {"programMode", programMode_},
            {"eeprom", eeprom},      {"received", QString::fromLatin1(received_.toHex())}};
}

bool SimulatedModule::loadImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(' ', Qt::SkipEmptyParts);
        if (parts.isEmpty()) continue;
        bool ok = false;
        const int block = parts.at(0).toInt(&ok);
        // Lines with a bad block number are skipped, blocks not named keep their value, and a
        // number with no hex empties its block.
        if (!ok || block < 1 || block > kBlocks) continue;
        eeprom_.at(block) = parts.size() > 1 ? QByteArray::fromHex(parts.at(1).toLatin1()) : QByteArray();
    }
    return true;
}

bool SimulatedModule::saveImage(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) return false;
    QTextStream out(&file);
    for (int block = 1; block <= kBlocks; ++block)
        out << block << ' ' << eeprom_.at(block).toHex() << '\n';
    return true;
}

} // namespace r5k9sim
