#pragma once

#include "model/Fields.h"
#include "model/FlagCatalogue.h"
#include "protocol/SessionOutput.h"
#include "ui/Twips.h"

#include <QColor>
#include <array>
#include <optional>
#include <vector>

namespace zuvori::catalogue {

// The design settings of every control of the window, in one place. Positions are
// twips; rows, their order and the label-to-field pairing are the design's.

inline constexpr char kWindowCaption[] = "ZUvori for GSM-R5K9 - ver.3.6.19";
inline constexpr char kApplicationTitle[] = "ZUvori for GSM-R5K9";
inline constexpr int kClientWidthTwips = 5355;
inline constexpr int kClientHeightTwips = 3960;
// The design keeps the GPRS block (servers, access point, operator list, server count)
// below the visible area; shown, the window reaches down to it.
inline constexpr int kGprsHeightTwips = 6135;
inline const QColor kGreen(192, 255, 192);
inline const QColor kRejected(255, 0, 0);

enum class Background { Default, Green, Border };

// The design names of a parameter's text box and of the label that names it, and what
// the label shows.
struct FieldControl {
    Field field;
    const char* objectName;
    const char* labelName;
    const char* labelCaption;
};

const FieldControl& fieldControl(Field field);
const std::array<FieldControl, kFieldCount>& fieldControls();

struct ButtonEntry {
    const char* name;
    const char* caption;
    const char* tooltip;
    TwipRect geometry;
    bool enabled = true;
    bool visible = true;
};

// A text box. Parameter boxes take their name from fieldControl() and their default
// text and maximum from the parameter model; the rest carry their own.
struct TextEntry {
    std::optional<Field> field;
    const char* name;
    const char* defaultText;
    int maxLength;
    const char* tooltip; // nullptr: none
    TwipRect geometry;
    Background background = Background::Default;
    bool enabled = true;
    bool visible = true;
};

struct LabelEntry {
    const char* name;
    const char* caption;
    TwipRect geometry;
    const char* buddy; // the control it names, nullptr for none
    bool visible = true;
};

// A tick box. The flags' boxes take their name ("Check9_4": byte and bit) and tooltip
// from the flag table; the output reverse carries its own.
struct CheckEntry {
    const char* name;
    const char* caption;
    const char* tooltip;
    bool ticked;
    TwipRect geometry;
    bool green = false;
    std::optional<Flag> flag = std::nullopt;
};

// The design names of the session's paced timers.
struct TimerEntry {
    const char* name;
    SessionTimer timer;
};

// The lists of controls. Each parameter has one text box and one label, each flag one
// tick box: a list that misses one, or has one twice, stops the program when it is
// first asked for, naming what is missing.
const std::vector<ButtonEntry>& buttons();
const std::vector<TextEntry>& textBoxes();
const std::vector<LabelEntry>& labels();
const std::vector<CheckEntry>& checkBoxes();  // Check8_0..7, Check9_0..7, Check10
const std::vector<CheckEntry>& ringOptions(); // Option1_0, Option1_1
const std::vector<TimerEntry>& timers();

// The port list is wide enough for "COM 16" whole, with room for a wider font; Frame2
// grows with it, and the progress bar and the status caption give up the width.
inline constexpr TwipRect kFrame2{0, 0, 2085, 675};
inline constexpr TwipRect kPortButton{60, 195, 390, 330}; // inside Frame2
inline constexpr TwipRect kGreenLamp{495, 240, 240, 240}; // inside Frame2
inline constexpr TwipRect kRedLamp{495, 240, 225, 225};   // same top-left, one pixel smaller
inline constexpr TwipRect kPortList{780, 195, 1260, 330}; // inside Frame2
inline constexpr TwipRect kProgressBar{2160, 60, 1965, 240};
inline constexpr TwipRect kStatusLabel{2160, 360, 1965, 255};
inline constexpr TwipRect kOperatorList{1305, 5745, 1995, 315};

inline constexpr char kInitialStatus[] = " ? ? ? ? ? ? ? ? ?";

} // namespace zuvori::catalogue
