#include "ui/TerminalWindow.h"

#include "model/Numeric.h"
#include "model/OperatorPresets.h"
#include "model/ParameterCatalogue.h"
#include "model/ParameterRules.h"
#include "protocol/EditedAfterSending.h"
#include "serial/LinkTimer.h"
#include "serial/SerialPort.h"
#include "serial/SessionLink.h"
#include "ui/ControlCatalogue.h"
#include "ui/FocusChain.h"
#include "ui/LampImage.h"
#include "ui/TextFit.h"
#include "ui/TypedLengthLimit.h"
#include "ui/WindowCentring.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QValidator>
#include <QWindow>
#include <algorithm>

namespace zuvori {

namespace cat = catalogue;

namespace {
QIcon drawnIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 96, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 5, 30, 22), 4, 4);
    painter.setBrush(cat::kGreen);
    painter.drawRect(QRectF(5, 9, 14, 14));
    painter.setPen(QPen(Qt::white, 2));
    for (int bar = 0; bar < 3; ++bar)
        painter.drawLine(QPointF(22 + 3 * bar, 22), QPointF(22 + 3 * bar, 18 - 3 * bar));
    return QIcon(pixmap);
}

// Lets the operator type into an editable list without the text ever standing for an
// entry. Text that is never acceptable makes the list's line edit raise neither
// returnPressed nor editingFinished, through which QComboBox would select a matching
// entry and raise activated() on Return, Enter or leaving the box.
class NoTypedEntry : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString&, int&) const override { return Intermediate; }
};

void paintBackground(QWidget* widget, cat::Background background) {
    if (background == cat::Background::Default) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base,
                     background == cat::Background::Green ? cat::kGreen : QColor(180, 180, 180));
    palette.setColor(QPalette::Button, palette.color(QPalette::Base));
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

TerminalWindow::TerminalWindow(SerialPort& port, QWidget* parent) : QWidget(parent), port_(port) {
    setObjectName(QStringLiteral("frmTerminal"));
    setWindowTitle(QString::fromLatin1(cat::kWindowCaption));
    setWindowIcon(drawnIcon());
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    setFixedSize(pixels(cat::kClientWidthTwips), pixels(cat::kClientHeightTwips));
    centring_ = new WindowCentring(this);

    buildControls();
    connectHandlers();
    formLoad();
    QList<QWidget*> ticks;
    for (const auto& design : cat::checkBoxes())
        ticks << findChild<QCheckBox*>(QString::fromLatin1(design.name));
    orderByRows(ticks);
    showGprsSettings(false);
}

TerminalWindow::~TerminalWindow() = default;

void TerminalWindow::buildControls() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(cat::kFrame2.toPixels());

    for (const auto& design : cat::buttons()) {
        const bool inFrame = QByteArray(design.name) == "Command2";
        auto* button = new QPushButton(QString::fromLatin1(design.caption),
                                       inFrame ? static_cast<QWidget*>(frame) : this);
        button->setObjectName(QString::fromLatin1(design.name));
        button->setToolTip(QString::fromLatin1(design.tooltip));
        button->setGeometry(design.geometry.toPixels());
        button->setEnabled(design.enabled);
        button->setVisible(design.visible);
        if (inFrame) portButton_ = button;
    }
    clearButton_ = findChild<QPushButton*>("Command1");
    readButton_ = findChild<QPushButton*>("Command3");
    writeButton_ = findChild<QPushButton*>("Command4");
    programButton_ = findChild<QPushButton*>("Command5");
    activeButton_ = findChild<QPushButton*>("Command6");

    greenLamp_ = new LampImage(QColor(0, 200, 0), frame);
    greenLamp_->setObjectName(QStringLiteral("imgConnected2"));
    greenLamp_->setToolTip(QStringLiteral("COM Port is OPEN"));
    greenLamp_->setGeometry(cat::kGreenLamp.toPixels());
    redLamp_ = new LampImage(QColor(220, 0, 0), frame);
    redLamp_->setObjectName(QStringLiteral("imgNotConnected2"));
    redLamp_->setToolTip(QStringLiteral("COM Port is CLOSE"));
    redLamp_->setGeometry(cat::kRedLamp.toPixels());

    portList_ = new QComboBox(frame);
    portList_->setObjectName(QStringLiteral("cmbPort2"));
    portList_->setToolTip(QStringLiteral("COM port"));
    portList_->setGeometry(cat::kPortList.toPixels());

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setRange(0, kBlockCount);
    progress_->setTextVisible(false);
    progress_->setGeometry(cat::kProgressBar.toPixels());

    status_ = new QLabel(QString::fromLatin1(cat::kInitialStatus), this);
    status_->setObjectName(QStringLiteral("labStat"));
    status_->setToolTip(QStringLiteral("Info..."));
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setGeometry(cat::kStatusLabel.toPixels());

    for (const auto& design : cat::textBoxes()) {
        auto* edit = new QLineEdit(this);
        const Parameter* p = design.field ? &parameter(*design.field) : nullptr;
        edit->setObjectName(QString::fromLatin1(p ? cat::fieldControl(p->field).objectName : design.name));
        edit->setText(QString::fromLatin1(p ? p->defaultText : design.defaultText));
        edit->setValidator(new TypedLengthLimit(p ? p->maxLength : design.maxLength, edit));
        if (design.tooltip) edit->setToolTip(QString::fromLatin1(design.tooltip));
        edit->setGeometry(design.geometry.toPixels());
        paintBackground(edit, design.background);
        edit->setEnabled(design.enabled);
        edit->setVisible(design.visible);
        if (design.field) fields_[*design.field] = edit;
    }
    // A secret (the GPRS password) is shown masked; a read still fills it and a write
    // sends it.
    for (const Parameter& p : parameters())
        if (p.secret) fields_.at(p.field)->setEchoMode(QLineEdit::Password);

    operatorList_ = new QComboBox(this);
    operatorList_->setObjectName(QStringLiteral("Combo1"));
    operatorList_->setEditable(true);
    operatorList_->setInsertPolicy(QComboBox::NoInsert);
    // A preset overwrites the GPRS boxes, so only a pick from the list applies one:
    // no completion while typing, and typed text is never taken for an entry.
    operatorList_->setCompleter(nullptr);
    operatorList_->setValidator(new NoTypedEntry(operatorList_));
    for (const OperatorPreset& preset : operatorPresets())
        operatorList_->addItem(QString::fromLatin1(preset.entry));
    operatorList_->setCurrentIndex(-1);
    operatorList_->setEditText(QString());
    operatorList_->setGeometry(cat::kOperatorList.toPixels());
    paintBackground(operatorList_, cat::Background::Green);

    for (const auto& design : cat::labels()) {
        auto* label = new QLabel(QString::fromLatin1(design.caption), this);
        label->setObjectName(QString::fromLatin1(design.name));
        label->setGeometry(design.geometry.toPixels());
        label->setVisible(design.visible);
        if (design.buddy) label->setBuddy(findChild<QWidget*>(QString::fromLatin1(design.buddy)));
    }
    for (const cat::FieldControl& control : cat::fieldControls())
        fieldLabels_[control.field] = findChild<QLabel*>(QString::fromLatin1(control.labelName));

    for (const auto& design : cat::checkBoxes()) {
        auto* box = new QCheckBox(QString::fromLatin1(design.caption), this);
        box->setObjectName(QString::fromLatin1(design.name));
        box->setToolTip(QString::fromLatin1(design.tooltip));
        box->setChecked(design.ticked);
        box->setGeometry(design.geometry.toPixels());
        if (design.green) paintBackground(box, cat::Background::Green);
        if (design.flag) flagBoxes_[std::size_t(*design.flag)] = box;
    }
    check10_ = findChild<QCheckBox*>(QStringLiteral("Check10"));
    check10_->setAutoFillBackground(true);
    check10_->setBackgroundRole(QPalette::Button);

    optionGroup_ = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        const auto& design = cat::ringOptions()[i];
        option1_[i] = new QRadioButton(QString::fromLatin1(design.caption), this);
        option1_[i]->setObjectName(QString::fromLatin1(design.name));
        option1_[i]->setToolTip(QString::fromLatin1(design.tooltip));
        option1_[i]->setGeometry(design.geometry.toPixels());
        optionGroup_->addButton(option1_[i], i);
        option1_[i]->setChecked(design.ticked);
    }

    // The link reads the port first: what it hears reaches the session before the
    // window updates its lamps.
    link_ = new SessionLink(port_, this);
    link_->setValuesSource([this] { return shownValues(); });
    for (const auto& design : cat::timers())
        link_->timer(design.timer)->setObjectName(QString::fromLatin1(design.name));
    fitDesignedTexts(this);
}

void TerminalWindow::connectHandlers() {
    connect(portList_, &QComboBox::activated, this, [this] { portListClick(); });
    connect(portButton_, &QPushButton::clicked, this, [this] { portButtonClick(); });
    connect(greenLamp_, &LampImage::clicked, this, [this] { greenLampClick(); });
    connect(redLamp_, &LampImage::clicked, this, [this] { redLampClick(); });
    connect(&port_, &SerialPort::portLost, this, [this] { onPortLost(); });
    connect(link_, &SessionLink::eventsReady, this,
            [this](const QList<SessionEvent>& events) { apply(events); });

    connect(clearButton_, &QPushButton::clicked, this, [this] { link_->clear(); });
    connect(readButton_, &QPushButton::clicked, this, [this] {
        if (confirmRead_ && !confirmRead_()) return;
        link_->read();
    });
    // With the port closed nothing could reach the module: no write is begun that
    // could only fail part-way.
    connect(writeButton_, &QPushButton::clicked, this, [this] {
        if (!lineUpFor(QStringLiteral("Nothing was written: the COM port is closed"))) return;
        // The module gets what the rules leave, as from a file or the command line; what
        // they changed is said once the write has begun.
        const QStringList ruled = applyRules(false);
        link_->write(shownValues());
        if (!ruled.isEmpty()) emit rulesApplied(ruled);
    });
    connect(programButton_, &QPushButton::clicked, this, [this] { link_->program(); });
    connect(activeButton_, &QPushButton::clicked, this, [this] { link_->active(); });

    connect(operatorList_, &QComboBox::activated, this, [this] { operatorListClick(); });
    for (const auto& [field, edit] : fields_)
        connect(edit, &QLineEdit::textChanged, this, [this] { refreshMarks(); });
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, [this] { refreshMarks(); });
    for (QRadioButton* option : option1_)
        connect(option, &QRadioButton::toggled, this, [this] { refreshMarks(); });
    // The operator's tick says on or off: a byte held from a file gives way to it.
    connect(check10_, &QCheckBox::clicked, this, [this] {
        outputReverseByte_.reset();
        refreshMarks();
    });
    // Likewise a chosen option gives the ring mode byte held from a file way.
    for (QRadioButton* option : option1_)
        connect(option, &QRadioButton::clicked, this, [this] {
            ringModeByte_.reset();
            refreshMarks();
        });
    connect(fields_.at(Field::SRV), &QLineEdit::textChanged, this, [this] { serverCountChange(); });
}

void TerminalWindow::formLoad() {
    // Each step stands alone: one that cannot be done is skipped.
    centring_->centre();
    for (int n = 1; n <= 16; ++n)
        portList_->addItem(QStringLiteral("COM %1").arg(n), n);
    selectPortEntry(port_.portNumber() - 1);
    redLamp_->raise();
    portList_->setEnabled(true);
    // The session starts with every program-mode control locked, as the module is
    // neither reset nor confirmed yet.
    showControls(screen_.controls());
    progress_->setValue(0);
    for (const auto& design : cat::checkBoxes())
        if (auto* box = findChild<QCheckBox*>(QString::fromLatin1(design.name)))
            box->setText(QString::fromLatin1(design.caption));
    selectOperatorEntry(0);
    baseline_ = shownValues();
    refreshMarks();
}

void TerminalWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize designed(pixels(cat::kClientWidthTwips),
                         pixels(gprsShown_ ? cat::kGprsHeightTwips : cat::kClientHeightTwips));
    if (size() != designed) resize(designed);
}

void TerminalWindow::showGprsSettings(bool shown) {
    gprsShown_ = shown;
    const int height = pixels(shown ? cat::kGprsHeightTwips : cat::kClientHeightTwips);
    setFixedSize(pixels(cat::kClientWidthTwips), height);
    // What lies below the window's edge takes no keys.
    keepFocusInView(this, height);
}

void TerminalWindow::closeEvent(QCloseEvent* event) {
    if (port_.isOpen()) port_.close();
    event->accept();
}

// --- port controls ---------------------------------------------------------------------

void TerminalWindow::portListClick() {
    if (!port_.isOpen() && portList_->currentIndex() >= 0)
        port_.setPortNumber(portList_->currentData().toInt());
}

// The list's "click" runs whenever the program assigns a position, even the one
// already selected; an operator's pick comes through activated().
void TerminalWindow::selectPortEntry(int index) {
    if (index < 0 || index >= portList_->count()) return;
    portList_->setCurrentIndex(index);
    portListClick();
}

void TerminalWindow::showPortState(bool open) {
    (open ? greenLamp_ : redLamp_)->raise();
    portList_->setEnabled(!open);
}

void TerminalWindow::portButtonClick() {
    int confirmedOn = 0; // program mode was confirmed on another COM number
    if (port_.isOpen()) {
        port_.close();
        link_->portLost();
    } else if (port_.open()) {
        link_->lineOpened();
        if (screen_.programModeHeld() && programModePort_ != 0 && programModePort_ != port_.portNumber()) {
            confirmedOn = programModePort_;
            link_->otherModule();
        }
    } else {
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(cat::kApplicationTitle),
                        port_.openFailure(), QMessageBox::Ok, this);
        box.exec();
    }
    const bool open = port_.isOpen();
    showPortState(open);
    portButton_->setToolTip(open ? QStringLiteral("CLOSE COM Port") : QStringLiteral("OPEN COM Port"));
    selectPortEntry(port_.portNumber() - 1);
    emit portChanged(open, false);
    if (confirmedOn) emit otherModuleOpened(confirmedOn);
}

void TerminalWindow::greenLampClick() {
    showPortState(port_.isOpen());
    selectPortEntry(port_.portNumber() - 1);
}

void TerminalWindow::redLampClick() {
    if (port_.isOpen()) {
        showPortState(true);
        link_->active();
    } else {
        showPortState(false);
    }
}

void TerminalWindow::onPortLost() {
    showPortState(false);
    portButton_->setToolTip(QStringLiteral("OPEN COM Port"));
    emit portChanged(false, true);
}

// --- operator presets and the server-count rule ----------------------------------------

void TerminalWindow::operatorListClick() {
    const int index = operatorList_->currentIndex();
    const auto& presets = operatorPresets();
    if (index < 0 || index >= int(presets.size())) return;
    setText(Field::APN, QString::fromLatin1(presets[index].apn));
    setText(Field::APNun, QString::fromLatin1(presets[index].user));
    setText(Field::APNps, QString::fromLatin1(presets[index].password));
}

void TerminalWindow::selectOperatorEntry(int index) {
    if (index < 0 || index >= operatorList_->count()) return;
    operatorList_->setCurrentIndex(index);
    operatorListClick();
}

// The model's rules on what the boxes show (no server means no GPRS): what a rule
// changes is shown, and said. Setting the server count runs this once more, nested,
// and finds nothing left to change.
void TerminalWindow::serverCountChange() {
    applyRules(true);
}

QStringList TerminalWindow::applyRules(bool say) {
    ParameterValues values = shownValues();
    const QStringList changed = applyParameterRules(values);
    if (changed.isEmpty()) return changed;
    for (int index = 1; index <= kBlockCount; ++index)
        if (values.encode(index) != shownValues().encode(index)) showBlock(index, values);
    if (say) emit rulesApplied(changed);
    return changed;
}

// --- the session --------------------------------------------------------------------------

const ModuleSession& TerminalWindow::session() const {
    return link_->session();
}

void TerminalWindow::receive(const QByteArray& bytes) {
    link_->receive(bytes);
}

ParameterValues TerminalWindow::shownValues() const {
    ParameterValues values;
    for (const auto& [field, edit] : fields_)
        values.text(field) = edit->text();
    for (const FlagRow& f : flagRows())
        setFlag(values, f.flag, flagBox(f.flag)->isChecked());
    if (option1_[0]->isChecked()) values.ringMode = 1;
    if (option1_[1]->isChecked()) values.ringMode = 0;
    if (ringModeByte_) values.ringMode = ringModeByte_;
    values.outputReverse = check10_->isChecked();
    values.outputReverseByte = outputReverseByte_;
    return values;
}

// The boxes come last, once everything else stands, because each waits for the
// operator.
void TerminalWindow::apply(const QList<SessionEvent>& events) {
    const SessionShown shown = screen_.fold(events);
    if (!shown.captions.isEmpty()) status_->setText(shown.captions.last());
    showControls(screen_.controls());
    for (const SessionEvent& event : events) {
        display(event);
        // What the module holds. A verified write has read every block back as it went,
        // so an edit made since a block's frame left is not in the module.
        if (const auto* read = std::get_if<event::BlockRead>(&event))
            baseline_.assignBlock(read->block, read->values);
    }
    forgetWhatAReadEmptied(events);
    refreshMarks();
    // Where program mode holds: a port opened later on another COM number leads to a
    // module that has not been reset and confirmed.
    if (screen_.programModeHeld() && port_.isOpen()) programModePort_ = port_.portNumber();
    emit eventsShown(events);
    for (const SessionBox& box : shown.boxes) {
        showMessage(box.text, box.detail);
        if (box.refusal) link_->refusalClosed();
    }
}

void TerminalWindow::display(const SessionEvent& event) {
    if (const auto* e = std::get_if<event::Progress>(&event))
        progress_->setValue(qBound(0, e->value, kBlockCount));
    else if (const auto* e = std::get_if<event::BlockRead>(&event)) {
        // The read-back leaves the operator's edits made during the write in their boxes.
        if (!e->readBack || !editedAfterSending(e->block, shownValues(), e->values))
            showBlock(e->block, e->values);
    } else if (std::holds_alternative<event::OutputReverseUnread>(event)) {
        outputReverseByte_.reset();
        check10_->setChecked(false);
        check10_->setBackgroundRole(QPalette::Dark);
    } else if (const auto* e = std::get_if<event::FieldText>(&event))
        setText(e->field, e->text);
    else if (const auto* e = std::get_if<event::FieldRejected>(&event))
        setLabelRejected(e->field, e->rejected);
    else if (std::holds_alternative<event::OperatorChoiceCleared>(event))
        operatorList_->setEditText(QString());
    // The facts are shown by the caption, the controls and the boxes (see SessionScreen).
}

void TerminalWindow::showValues(const ParameterValues& values) {
    for (int index = 1; index <= kBlockCount; ++index)
        showBlock(index, values);
    // Values taken whole keep a byte of block 20 or 21 that the controls cannot show.
    if (values.ringMode > 1) ringModeByte_ = values.ringMode;
    outputReverseByte_ = values.outputReverseByte;
    refreshMarks();
}

// A read begins by emptying the fields it fills. That is the read's doing, not an edit
// of the operator's: until its answers come the window knows nothing of those values,
// and an emptied field is no unwritten change.
void TerminalWindow::forgetWhatAReadEmptied(const QList<SessionEvent>& events) {
    const bool readBegins = std::any_of(events.begin(), events.end(), [](const SessionEvent& e) {
        return std::holds_alternative<event::OperatorChoiceCleared>(e);
    });
    if (!readBegins) return;
    for (const SessionEvent& event : events)
        if (const auto* text = std::get_if<event::FieldText>(&event); text && text->text.isEmpty())
            baseline_.text(text->field).clear();
}

void TerminalWindow::clearRejections() {
    for (const auto& [field, label] : fieldLabels_)
        setLabelRejected(field, false);
}

void TerminalWindow::setModuleValues(const ParameterValues& values) {
    baseline_ = values;
    refreshMarks();
}

// The parameters as the operator knows them, in the order of their blocks.
QStringList TerminalWindow::unwrittenChanges() const {
    const ParameterValues shown = shownValues();
    QStringList changed;
    for (int index = 1; index <= kBlockCount; ++index) {
        for (Field field : fieldsOfBlock(index))
            if (shown.text(field) != baseline_.text(field)) changed << parameterName(field);
        if (const Setting* held = blockSetting(index); held && settingChanged(held->holder, shown))
            changed << QString::fromLatin1(held->changeName);
    }
    return changed;
}

// Whether a setting's control shows another value than the module holds, as far as the
// control can show one.
bool TerminalWindow::settingChanged(Holder holder, const ParameterValues& shown) const {
    switch (holder) {
    case Holder::Fields:
        break;
    case Holder::Masks:
        return shown.flags9 != baseline_.flags9 || shown.flags8 != baseline_.flags8;
    case Holder::RingMode:
        return shown.ringMode != baseline_.ringMode;
    case Holder::OutputReverse:
        return shown.outputReverse != baseline_.outputReverse ||
               (shown.outputReverseByte && shown.outputReverseByte != baseline_.outputReverseByte);
    }
    return false;
}

QCheckBox* TerminalWindow::flagBox(Flag flag) const {
    return flagBoxes_[std::size_t(flag)];
}

namespace {
void markChanged(QWidget* control, bool changed) {
    QFont font = control->font();
    if (font.italic() == changed) return;
    font.setItalic(changed);
    control->setFont(font);
}
} // namespace

// A control whose value is not yet in the module shows it in italics.
void TerminalWindow::refreshMarks() {
    const ParameterValues shown = shownValues();
    for (const auto& [field, edit] : fields_)
        markChanged(edit, shown.text(field) != baseline_.text(field));
    for (const FlagRow& f : flagRows())
        markChanged(flagBox(f.flag), flagSet(shown, f.flag) != flagSet(baseline_, f.flag));
    for (QRadioButton* option : option1_)
        markChanged(option, shown.ringMode != baseline_.ringMode);
    markChanged(check10_, settingChanged(Holder::OutputReverse, shown));
}

void TerminalWindow::showBlock(int index, const ParameterValues& values) {
    const Block& blk = block(index);
    switch (blk.holder) {
    case Holder::Fields:
        for (Field field : fieldsOfBlock(index))
            setText(field, values.text(field));
        return;
    case Holder::Masks:
        for (const FlagRow& f : flagRows())
            flagBox(f.flag)->setChecked(flagSet(values, f.flag));
        return;
    case Holder::RingMode:
        // Any other value leaves the options as they stand; a write sends the options.
        ringModeByte_.reset();
        if (values.ringMode == 1) option1_[0]->setChecked(true);
        if (values.ringMode == 0) option1_[1]->setChecked(true);
        return;
    case Holder::OutputReverse:
        // A read's answer shows as the tick shows it, and a write sends the tick.
        outputReverseByte_.reset();
        check10_->setBackgroundRole(QPalette::Button);
        check10_->setChecked(values.outputReverse);
        return;
    }
}

void TerminalWindow::showControls(const ControlState& controls) {
    for (const Parameter& p : parameters())
        if (p.lockedOutsideProgramMode) fields_.at(p.field)->setEnabled(controls.fields);
    clearButton_->setEnabled(controls.clear);
    readButton_->setEnabled(controls.read);
    writeButton_->setEnabled(controls.write);
    programButton_->setEnabled(controls.program);
    activeButton_->setEnabled(controls.active);
}

void TerminalWindow::setText(Field field, const QString& text) {
    TypedLengthLimit::setWholeText(fields_.at(field), text);
}

void TerminalWindow::setLabelRejected(Field field, bool rejected) {
    QLabel* label = fieldLabels_.at(field);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     rejected ? cat::kRejected : QApplication::palette().color(QPalette::ButtonText));
    label->setPalette(palette);
}

bool TerminalWindow::lineUpFor(const QString& nothingDone) {
    if (port_.isOpen()) return true;
    emit commandRefused(nothingDone);
    showMessage(nothingDone + QLatin1Char('.'), QStringLiteral("Open the port with RS, then try again."));
    return false;
}

void TerminalWindow::showMessage(const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(cat::kApplicationTitle), text, QMessageBox::Ok,
                    this);
    box.setInformativeText(detail);
    box.exec();
}

} // namespace zuvori
