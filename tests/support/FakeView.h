/*
 * Stands in for the window behind TerminalView: each setter stores its value in a public member
 * and each getter reads it back, so a test can drive the protocol and then inspect the members.
 * status and progress keep only the last value, while statusHistory, progressHistory, sent,
 * messages and details keep every call in order. send() records frames only while portOpen is
 * true, which lets a test model a closed port.
 */
#pragma once

#include "protocol/TerminalView.h"

#include <QList>
#include <QStringList>
#include <array>
#include <map>

namespace zuvori::test {

// Records what the protocol does to the window, starting from the design defaults.
class FakeView : public TerminalView {
public:
    FakeView();

    std::map<Field, QString> texts;
    std::map<Field, bool> fieldEnabled;
    std::map<Button, bool> buttonEnabled;
    std::array<bool, 8> check8{};
    std::array<bool, 8> check9{};
    bool check10 = false;
    bool check10Shaded = false;
    // The first ring option starts selected; selectRingOption always leaves exactly one of the two
    // true.
    std::array<bool, 2> options{true, false};
    QString status;
    QStringList statusHistory;
    int progress = 0;
    QList<int> progressHistory;
    std::map<Field, bool> labelAlarm;
    std::map<ModuleTimer, bool> timerEnabled;
    QList<QByteArray> sent;
    bool portOpen = true;
    // Counts calls to restartTimer, which also marks the timer enabled in timerEnabled.
    std::map<ModuleTimer, int> timerRestarts;
    int operatorCleared = 0;
    QStringList messages;
    QStringList details;

    QByteArray sentBytes() const;

    // at() throws for a field the map lacks; the constructor fills every field listed by
    // allFields.
    QString text(Field field) const override { return texts.at(field); }
    void setText(Field field, const QString& text) override { texts[field] = text; }
    // std::array::at throws for any index outside 0 to 7.
    bool isChecked(CheckArray a, int i) const override {
        return (a == CheckArray::Check8 ? check8 : check9).at(i);
    }
    void setChecked(CheckArray a, int i, bool c) override {
        (a == CheckArray::Check8 ? check8 : check9).at(i) = c;
    }
    bool isOutputReverseChecked() const override { return check10; }
    void setOutputReverseChecked(bool c) override { check10 = c; }
    void setOutputReverseShaded(bool s) override { check10Shaded = s; }
    bool isRingOptionSelected(int i) const override { return options.at(i); }
    void selectRingOption(int i) override { options = {i == 0, i == 1}; }
    void setStatus(const QString& caption) override {
        status = caption;
        statusHistory << caption;
    }
    void setFieldEnabled(Field f, bool e) override { fieldEnabled[f] = e; }
    void setButtonEnabled(Button b, bool e) override { buttonEnabled[b] = e; }
    void setProgress(int value) override {
        progress = value;
        progressHistory << value;
    }
    void setLabelAlarm(Field f, bool alarm) override { labelAlarm[f] = alarm; }
    void setTimerEnabled(ModuleTimer t, bool e) override { timerEnabled[t] = e; }
    void restartTimer(ModuleTimer t) override {
        timerEnabled[t] = true;
        ++timerRestarts[t];
    }
    bool send(const QByteArray& frame) override {
        // While the port is closed, the frame is not recorded and false is returned.
        if (portOpen) sent << frame;
        return portOpen;
    }
    void clearOperatorChoice() override { ++operatorCleared; }
    // Both lists grow together, so messages[i] and details[i] belong to the same call, and an
    // omitted detail is stored as an empty string.
    void showMessage(const QString& text, const QString& detail = QString()) override {
        messages << text;
        details << detail;
    }
};

} // namespace zuvori::test
