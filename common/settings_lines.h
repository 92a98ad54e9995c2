// Line numbers of the settings list (adventure ".ini" and "varnelo3.ini").
// The list is addressed by number; there are no keys.
#pragma once

namespace SL {
// One past the highest number named below, 109. Numbers 79 to 81, 83, 84, 98, 99 and 101 to 108
// have no name here; closing those gaps would shift later lines and misread existing lists.
inline constexpr int Count = 110;

// Left and top lines may be negative: rangeOf allows -16384 to 16384 for them.
inline constexpr int PanelLeft = 0;
inline constexpr int PanelTop = 1;
inline constexpr int ToolsLeft = 2;
inline constexpr int ToolsTop = 3;
inline constexpr int AdvName = 4;
// toNumber accepts -1 to 1000000 here; the value is a highest index, so -1 means no registers.
inline constexpr int RegisterCount = 5;
inline constexpr int IniScp = 6;
inline constexpr int Script = 7;
inline constexpr int RetScp = 8;
inline constexpr int Objeto = 9;
inline constexpr int Posic = 10;
// Width and height lines are limited to 0 to 16384 each, so toNumber refuses "-1" and "16385".
inline constexpr int PanelWidth = 11;
inline constexpr int PanelHeight = 12;
inline constexpr int OpeningPicture = 13;
inline constexpr int PanelPicture = 14;
inline constexpr int FontName = 15;
inline constexpr int FontSize = 16;
inline constexpr int VocabScript = 17;
// checkLine hands even an empty text to the colour reader here, while it lets one pass for
// MainBgColor and FuncColor.
inline constexpr int BgColor = 18;
inline constexpr int TextColor = 19;
inline constexpr int LinkColor = 20;
inline constexpr int VLinkColor = 21;
inline constexpr int VisorLeft = 22;
inline constexpr int VisorTop = 23;
inline constexpr int VisorWidth = 24;
inline constexpr int VisorHeight = 25;
inline constexpr int DisplayMode = 26;
inline constexpr int MsgLeft = 27;
inline constexpr int MsgTop = 28;
inline constexpr int MsgWidth = 29;
inline constexpr int MsgHeight = 30;
inline constexpr int MsgBgColor = 31;
inline constexpr int MsgFontName = 32;
inline constexpr int MsgFontSize = 33;
inline constexpr int MsgTextColor = 34;
inline constexpr int MsgShown = 35;
inline constexpr int InputLeft = 36;
inline constexpr int InputTop = 37;
inline constexpr int InputWidth = 38;
inline constexpr int InputHeight = 39;
inline constexpr int InputBgColor = 40;
inline constexpr int InputFontName = 41;
inline constexpr int InputFontSize = 42;
inline constexpr int InputTextColor = 43;
inline constexpr int InputShown = 44;
inline constexpr int FuncLeft = 45;
inline constexpr int FuncTop = 46;
inline constexpr int FuncWidth = 47;
inline constexpr int FuncHeight = 48;
inline constexpr int Mode3Width = 49;
inline constexpr int Mode3Height = 50;
// Not in kSurfaces: each web side has its own limit, but checkLine does not limit their product.
inline constexpr int WebWidth = 51;
inline constexpr int WebHeight = 52;
inline constexpr int FuncShown = 53;
inline constexpr int EditBtnLeft = 54;
inline constexpr int EditBtnTop = 55;
inline constexpr int EditBtnPicture = 56;
inline constexpr int MsgStyle = 57;
// Forms a surface with ScreenHeight of at most 40000000 pixels: 8000 by 5000 just fits, 8001 by
// 5000 is refused.
inline constexpr int ScreenWidth = 58;
inline constexpr int ScreenHeight = 59;
inline constexpr int EditFontName = 60;
inline constexpr int EditFontSize = 61;
inline constexpr int EditTextColor = 62;
inline constexpr int EditCaption = 63;
inline constexpr int EndBtnLeft = 64;
inline constexpr int EndBtnTop = 65;
inline constexpr int EndBtnPicture = 66;
inline constexpr int DefaultStyle = 67;
inline constexpr int InputStyle = 68;
inline constexpr int EndFontName = 69;
inline constexpr int EndFontSize = 70;
inline constexpr int EndTextColor = 71;
inline constexpr int EndCaption = 72;
inline constexpr int UnknownAnswer = 73;
inline constexpr int SuggestIntro = 74;
inline constexpr int UnknownScript = 75;
inline constexpr int KeyF1 = 76;
inline constexpr int KeyF2 = 77;
inline constexpr int KeyF4 = 78;
inline constexpr int SoundsOff = 82;
inline constexpr int OpeningSoundLoop = 85;
inline constexpr int OpeningSound = 86;
// Has no entry in the range table, so checkLine passes any text for it.
inline constexpr int OpeningSoundVolume = 87;
inline constexpr int MsgAbsolute = 88;
inline constexpr int ScreenBackground = 89;
inline constexpr int MainBgColor = 90;
inline constexpr int ScriptForm = 91;
inline constexpr int ScrollMode = 92;
inline constexpr int PanelOpaque = 93;
inline constexpr int FuncColor = 94;
inline constexpr int MapEditorPicture = 95;
inline constexpr int MapWidth = 96;
inline constexpr int MapHeight = 97;
inline constexpr int MapDeviationScript = 100;
inline constexpr int FuncPicture = 109;
}  // namespace SL

// Value forms of settings lines.
#include <string>
namespace vsettings {
// Only the exact text "*" sets a flag.
inline bool flag(const std::string& s) { return s == "*"; }
struct Style {
    bool bold = false, italic = false, underline = false;
};
// Three characters by position: "B", "I", "U" in upper case are on.
inline Style style(const std::string& s) {
    // "B U" gives bold and underline; "BU" gives bold alone, because U counts only in third place.
    // The size tests come first so that a short or empty text leaves the rest off without reading
    // past its end.
    return {s.size() > 0 && s[0] == 'B', s.size() > 1 && s[1] == 'I', s.size() > 2 && s[2] == 'U'};
}
}  // namespace vsettings
