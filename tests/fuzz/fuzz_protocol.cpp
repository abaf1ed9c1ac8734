// Drives the receive engine, the timers, the mode commands and the write sequencer with
// arbitrary sequences of received chunks, clicks, typing and ticks, against a window
// that checks what the protocol does to it:
//   - rxBuffer never passes its bound, readStep stays 0..21, writeStep 0..22,
//     the progress bar 0..21;
//   - every frame the tool sends is a legal frame of the wire protocol.
#include "model/Fields.h"
#include "protocol/LinkState.h"
#include "protocol/ModeCommands.h"
#include "protocol/ReceiveEngine.h"
#include "protocol/TerminalView.h"
#include "protocol/WriteSequencer.h"
#include "support/FakeView.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace zuvori;

namespace {
[[noreturn]] void violated(const char* what, const QByteArray& frame = {}) {
    std::fprintf(stderr, "property violated: %s %s\n", what, frame.toHex(' ').constData());
    std::abort();
}

bool isTextBlock(int k) {
    return k == 1 || k == 2 || k == 13 || k == 14 || (k >= 16 && k <= 18);
}

// The frame table of the wire, written out again here rather than taken from the code.
void checkFrame(const QByteArray& f) {
    if (f.isEmpty()) violated("empty frame");
    const auto first = static_cast<unsigned char>(f.at(0));
    if (first == 0x84 || first == 0xFA) {
        if (f.size() != 1) violated("mode command with a tail", f);
        return;
    }
    if (first == 0xD2) {
        if (f.size() != 2 || f.at(1) < 0x30 || f.at(1) > 0x45) violated("read request", f);
        return;
    }
    if (first != 0xE2 || f.size() < 3) violated("unknown frame", f);
    const int k = static_cast<unsigned char>(f.at(1)) - 0x30;
    if (k < 1 || k > 21) violated("write frame index", f);
    const QByteArray payload = f.mid(2);
    if (isTextBlock(k)) {
        if (static_cast<unsigned char>(payload.at(0)) != payload.size() - 1) violated("counted text", f);
    } else if (k == 3) {
        if (payload.size() != 6) violated("identity length", f);
        for (char c : payload)
            if (c < '0' || c > '9') violated("identity digits", f);
    } else if (k == 5) {
        if (payload.size() != 2) violated("masks", f);
    } else if (payload.size() != 1) {
        violated("one-byte payload", f);
    }
}

// The recording window of the tests, checking what the protocol does to it.
class CheckingView : public test::FakeView {
public:
    void setProgress(int value) override {
        if (value < 0 || value > 21) violated("progress out of range");
    }
    bool send(const QByteArray& frame) override {
        checkFrame(frame);
        return true;
    }
};

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    QByteArray take(size_t count) {
        count = std::min(count, size - at);
        QByteArray bytes(reinterpret_cast<const char*>(data + at), qsizetype(count));
        at += count;
        return bytes;
    }
};

// What the operator can type: up to the box's maximum, from characters that make
// numbers and a few that do not.
QString typed(Input& in, Field field) {
    static const char alphabet[] = "0123456789+-.eE a!#";
    const int length = in.next() % (fieldInfo(field).maxLength + 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QLatin1Char(alphabet[in.next() % (sizeof alphabet - 1)]));
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LinkState state;
    CheckingView view;
    ReceiveEngine engine(state, view);
    WriteSequencer sequencer(state, view);
    Input in{data, size};

    while (!in.done()) {
        switch (in.next() % 12) {
        case 0:
            engine.ProcessInput(in.take(in.next()));
            break;
        case 1:
            programCommand(state, view);
            break;
        case 2:
            activeCommand(state, view);
            break;
        case 3:
            readCommand(state, view);
            break;
        case 4:
            writeCommand(state, view);
            break;
        case 5:
            if (view.timerEnabled[ModuleTimer::Timer1]) readRequestTick(state, view);
            break;
        case 6:
            if (view.timerEnabled[ModuleTimer::Timer2]) resetWindowTick(state);
            break;
        case 7:
            if (view.timerEnabled[ModuleTimer::Timer3]) sequencer.tick();
            break;
        case 8: {
            const Field field = Field(in.next() % kFieldCount);
            view.texts[field] = typed(in, field);
            break;
        }
        case 9: {
            const int which = in.next() % 19;
            if (which < 8)
                view.check8[which] = !view.check8[which];
            else if (which < 16)
                view.check9[which - 8] = !view.check9[which - 8];
            else if (which == 16)
                view.check10 = !view.check10;
            else
                view.options = {which == 17, which == 18};
            break;
        }
        case 10: { // a long chunk: noise repeated
            const size_t length = (size_t(in.next()) << 8 | in.next()) * 4;
            const QByteArray pattern = in.take(1 + in.next() % 8);
            QByteArray chunk;
            while (!pattern.isEmpty() && size_t(chunk.size()) < length)
                chunk += pattern;
            engine.ProcessInput(chunk);
            break;
        }
        case 11:
            engine.ProcessInput(QByteArray());
            break;
        }
        if (engine.rxBuffer().size() > ReceiveEngine::kBufferBound) violated("rxBuffer past its bound");
        if (state.readStep < 0 || state.readStep > 21) violated("readStep out of range");
        if (state.writeStep < 0 || state.writeStep > 22) violated("writeStep out of range");
    }
    return 0;
}
