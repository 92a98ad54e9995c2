// A hot area of a screen.
#pragma once
#include <string>

struct TLink {
    bool Active = false;
    int X = 0, Y = 0, Height = 0, Width = 0;
    int CursorIdx = 0;      // 0..11
    std::string Kind;       // "img", "fig", "txt", "lnk"
    std::string Content;    // picture file or text
    std::string Link;       // script, ":" + label, or web address (+ "&Prm=" ...)
    std::string PressedImg;  // pressed picture
    std::string ClickSound;  // click sound
};
