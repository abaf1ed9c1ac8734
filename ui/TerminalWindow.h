#pragma once

#include "model/FlagCatalogue.h"
#include "model/ParameterCatalogue.h"
#include "model/ParameterValues.h"
#include "protocol/ModuleSession.h"
#include "ui/SessionScreen.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <optional>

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
class SessionLink;
class WindowCentring;

// The designed window. It builds the controls, hands the operator's clicks to the module
// session, and shows what the session says. It stands alone, or inside the desk window
// that adds menus and a status bar around it.
class TerminalWindow : public QWidget {
    Q_OBJECT
public:
    explicit TerminalWindow(SerialPort& port, QWidget* parent = nullptr);
    ~TerminalWindow() override;

    const ModuleSession& session() const;
    // The captions, boxes and control states the session's events have given so far.
    const SessionScreen& screen() const { return screen_; }
    // Bytes from the module, as one receive event brings them.
    void receive(const QByteArray& bytes);

    // What the parameter controls hold now.
    ParameterValues shownValues() const;
    // Fills every parameter control, as a read of every block would; nothing is sent. A
    // byte of block 20 or 21 that the controls cannot show is kept (see ringModeByte_,
    // outputReverseByte_).
    void showValues(const ParameterValues& values);

    // Gives every field label its normal colour back: what marked one (a refused value,
    // a value the module holds differently) is gone.
    void clearRejections();

    // What a read has found the module to hold without showing it (a comparison): the
    // controls that differ from it are marked.
    void setModuleValues(const ParameterValues& values);
    // Parameters whose controls differ from what was last read or written: changes not
    // yet in the module. Their controls are marked (an italic font).
    QStringList unwrittenChanges() const;

    // Asked before "Read par." replaces what the controls show; a read goes ahead only
    // when it returns true. None: always.
    void setReadConfirmation(std::function<bool()> confirm) { confirmRead_ = std::move(confirm); }

    SessionLink& link() const { return *link_; }

    // A command that needs the line, on a closed port: it does nothing and a box says
    // so (`nothingDone`, e.g. "Nothing was written: the COM port is closed"). True when
    // the port is open.
    bool lineUpFor(const QString& nothingDone);

    // Extends the window downward to the GPRS block, or back to the designed height.
    void showGprsSettings(bool shown);
    bool gprsSettingsShown() const { return gprsShown_; }

signals:
    // The port was opened, closed by the operator, or lost (`lost`: it went away).
    void portChanged(bool open, bool lost);
    // What one input of the session gave, once shown and before any box it brings
    // waits for the operator.
    void eventsShown(const QList<SessionEvent>& events);
    // The port opened leads elsewhere than COM `confirmedOn`, where program mode was
    // confirmed: the program-mode controls are locked until the module there is reset.
    void otherModuleOpened(int confirmedOn);
    // A command was refused before anything was sent; the sentence says why.
    void commandRefused(const QString& sentence);
    // A rule of the model changed what the boxes show: each change in a few words
    // ("serverCount 0: GPRS written off").
    void rulesApplied(const QStringList& changes);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void formLoad();

    // Shows what one input to the session gave; the boxes last.
    void apply(const QList<SessionEvent>& events);
    void display(const SessionEvent& event);
    void showBlock(int index, const ParameterValues& values);
    void showControls(const ControlState& controls);
    void showMessage(const QString& text, const QString& detail = QString());
    void setText(Field field, const QString& text);
    void setLabelRejected(Field field, bool rejected);
    void refreshMarks();
    bool settingChanged(Holder holder, const ParameterValues& shown) const;
    QCheckBox* flagBox(Flag flag) const;
    void forgetWhatAReadEmptied(const QList<SessionEvent>& events);

    // Port controls
    void portListClick();
    void portButtonClick();
    void greenLampClick();
    void redLampClick();
    void showPortState(bool open);
    void selectPortEntry(int index);
    void onPortLost();

    // Operator presets and the server-count rule
    void operatorListClick();
    void selectOperatorEntry(int index);
    void serverCountChange();
    // Applies the model's rules to the boxes; says what they changed when `say`.
    QStringList applyRules(bool say);

    SerialPort& port_;
    SessionLink* link_ = nullptr;

    std::map<Field, QLineEdit*> fields_;
    std::map<Field, QLabel*> fieldLabels_;
    QPushButton* clearButton_ = nullptr;
    QPushButton* readButton_ = nullptr;
    QPushButton* writeButton_ = nullptr;
    QPushButton* programButton_ = nullptr;
    QPushButton* activeButton_ = nullptr;
    std::array<QCheckBox*, kFlagCount> flagBoxes_{}; // indexed by Flag
    QCheckBox* check10_ = nullptr;
    // A byte of block 21 other than 0 or 1, from values shown whole (a file), kept as it
    // was until the operator changes the tick; a write refuses it.
    std::optional<quint8> outputReverseByte_;
    // Likewise a ring mode byte other than 0 or 1, until the operator clicks an option.
    std::optional<quint8> ringModeByte_;
    std::array<QRadioButton*, 2> option1_{};
    QButtonGroup* optionGroup_ = nullptr;
    QPushButton* portButton_ = nullptr;
    QComboBox* portList_ = nullptr;
    QComboBox* operatorList_ = nullptr;
    LampImage* greenLamp_ = nullptr;
    LampImage* redLamp_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    WindowCentring* centring_ = nullptr;
    // What the module held when last read or written, as far as the window knows.
    ParameterValues baseline_;
    std::function<bool()> confirmRead_;
    SessionScreen screen_;
    bool gprsShown_ = false;
    int programModePort_ = 0; // the COM number on which program mode was confirmed
};

} // namespace zuvori
