// The rows of the tools window's settings page: one per control, giving the
// settings line it edits, the line's kind, what it changes on the player
// window at once, its status sentence and whether it saves the settings file.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "common/colour.h"

class TForm2;
class Picture;
class QFrame;
class QLabel;
class QLineEdit;

namespace vconfig {

enum class Kind {
    Number,         // a whole number in the line's range; else the old line's number
    Name,           // a file name or a text, taken as typed
    Colour,         // RRGGBB; a text that does not convert is refused
    ColourOrGrey,   // a colour, or empty for the grey general background
    ColourOrLine,   // a colour; an empty edit first takes the line's text
    Volume,         // a whole number, 500 when it is not one
    RegisterTotal,  // 0 to kMaxRegisterTotal; else the total stays
};

// What a commit hands to the player window.
struct Value {
    int n = 0;
    TColor c = 0;
    std::string text;
};

struct EditRow {
    const char* control;             // the edit's name
    QLineEdit* TForm2::*edit;
    int line;
    Kind kind;
    const char* message;             // the status sentence (UTF-8)
    bool saves;
    QFrame* TForm2::*swatch;         // takes the colour; nullptr for none
    // Changes the player window; for the rows whose line takes what the
    // player's control reports after the change, returns that value.
    std::optional<int> (*apply)(TForm2& f, const Value& v);
};

struct ToggleRow {
    const char* control;
    QLabel* TForm2::*label;
    int line;
    int letter;                      // 1 to 3 for a style letter; 0 for a flag
    bool simWhenSet;                 // flags: the caption reads "sim" when the line is "*"
    const char* messageOn;           // style: the one sentence; flag: the line became "*"
    const char* messageOff;          // flag: the line became empty
    void (*apply)(TForm2& f, bool on);
};

struct ChartRow {
    const char* control;
    Picture* TForm2::*chart;
    int line;
    QLineEdit* TForm2::*edit;
    QFrame* TForm2::*swatch;
    const char* message;
    bool saves;
    void (*apply)(TForm2& f, TColor c);
};

const std::vector<EditRow>& editRows();
const std::vector<ToggleRow>& toggleRows();
const std::vector<ChartRow>& chartRows();

const EditRow* rowOf(const TForm2& f, const QLineEdit* edit);
const ToggleRow* rowOf(const TForm2& f, const QLabel* toggle);
const ChartRow* rowOf(const TForm2& f, const Picture* chart);

// The grey of an empty general background ($B6B6B6 in either byte order).
inline constexpr TColor kGrey = 0xB6B6B6;

// The chart picture: rows of hues from orange to magenta, columns from dark to pale.
inline constexpr int kChartWidth = 45, kChartHeight = 18;
TColor chartColour(int x, int y);

// A swatch's colour.
TColor swatchColour(const QFrame* swatch);
void setSwatch(QFrame* swatch, TColor c);

}  // namespace vconfig
