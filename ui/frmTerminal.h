/*
 * Declares the main window, which is at once a QWidget and the protocol's TerminalView: the link
 * state, receive engine and write sequencer live inside it by value, received bytes come in
 * through ProcessInput, and the controls are kept in maps keyed by the Field, Button and
 * ModuleTimer values that the TerminalView overrides take.
 */
#pragma once

#include "protocol/LinkState.h"
#include "protocol/ReceiveEngine.h"
#include "protocol/TerminalView.h"
#include "protocol/WriteSequencer.h"

#include <QWidget>
#include <array>
#include <map>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zuvori {

class LampImage;
class SerialPort;
class WindowTimer;

// The tool's one window. Its controls hold every parameter; the protocol reaches
// them through TerminalView.
class frmTerminal : public QWidget, public TerminalView {
    Q_OBJECT
public:
    // The window keeps a reference to the port, so the SerialPort must outlive the window.
    explicit frmTerminal(SerialPort& port, QWidget* parent = nullptr);
    ~frmTerminal() override;

    // Returned by reference, so it stays valid only while the window lives.
    const LinkState& linkState() const { return state_; }
    // The receive engine's entry: one receive event's bytes.
    void ProcessInput(const QByteArray& chunk) { engine_.ProcessInput(chunk); }
    const ReceiveEngine& engine() const { return engine_; }

    // TerminalView
    QString text(Field field) const override;
    void setText(Field field, const QString& text) override;
    bool isChecked(CheckArray array, int element) const override;
    void setChecked(CheckArray array, int element, bool checked) override;
    bool isOutputReverseChecked() const override;
    void setOutputReverseChecked(bool checked) override;
    void setOutputReverseShaded(bool shaded) override;
    bool isRingOptionSelected(int element) const override;
    void selectRingOption(int element) override;
    void setStatus(const QString& caption) override;
    void setFieldEnabled(Field field, bool enabled) override;
    void setButtonEnabled(Button button, bool enabled) override;
    void setProgress(int value) override;
    void setLabelAlarm(Field field, bool alarm) override;
    void setTimerEnabled(ModuleTimer timer, bool enabled) override;
    void restartTimer(ModuleTimer timer) override;
    bool send(const QByteArray& frame) override;
    void clearOperatorChoice() override;
    void showMessage(const QString& text, const QString& detail = QString()) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void formLoad();
    void centreOnScreen();

    // Port controls
    void portListClick();
    void portButtonClick();
    void greenLampClick();
    void redLampClick();
    void showPortState(bool open);
    void selectPortEntry(int index);
    void onPortLost();
    void onLineDown();

    // Operator presets and the server-count rule
    void operatorListClick();
    void selectOperatorEntry(int index);
    void serverCountChange();

    SerialPort& port_;
    // Held by value, these live and die with the window and are built in declaration order, state_
    // before engine_ before sequencer_, before the constructor body runs.
    LinkState state_;
    ReceiveEngine engine_;
    WriteSequencer sequencer_;

    // std::map keeps unique keys, so each Field or Button has at most one control.
    std::map<Field, QLineEdit*> fields_;
    std::map<Field, QLabel*> fieldLabels_;
    std::map<Button, QPushButton*> buttons_;
    // Eight slots each; the {} starts every pointer null until it is filled.
    std::array<QCheckBox*, 8> check8_{};
    std::array<QCheckBox*, 8> check9_{};
    QCheckBox* check10_ = nullptr;
    std::array<QRadioButton*, 2> option1_{};
    QButtonGroup* optionGroup_ = nullptr;
    QPushButton* portButton_ = nullptr;
    QComboBox* portList_ = nullptr;
    QComboBox* operatorList_ = nullptr;
    LampImage* greenLamp_ = nullptr;
    LampImage* redLamp_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    // Keyed by ModuleTimer, the same key setTimerEnabled and restartTimer take.
    std::map<ModuleTimer, WindowTimer*> timers_;
    bool centredWithFrame_ = false;
};

} // namespace zuvori
