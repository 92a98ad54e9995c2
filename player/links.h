// Hot areas: the fixed slot ranges of the main window's surfaces, the hit test,
// the ring of each range, the mouse-button code and the link target forms.
// Free of widgets so that they test without windows.
#pragma once
#include <string>

#include "common/link.h"

// A surface's slots in TForm1::Links, first and last included.
struct LinkRange {
    int First;
    int Last;
    bool contains(int slot) const { return slot >= First && slot <= Last; }
};

inline constexpr LinkRange kLinksTel{0, 19};    // screen (or the Monitor picture)
inline constexpr LinkRange kLinksFnc{20, 39};   // functions area
inline constexpr LinkRange kLinksPan{40, 59};   // panel picture
inline constexpr LinkRange kLinksMd3{60, 99};   // page of mode "3", object viewers
inline constexpr LinkRange kLinksVsr{100, 119}; // viewer elements
inline constexpr LinkRange kLinksJn1{120, 139}; // floating windows
inline constexpr LinkRange kLinksJn2{140, 159};
inline constexpr LinkRange kLinksJn3{160, 179};
inline constexpr int kLinkCount = 180;

// Both edges belong to the area.
bool LinkContains(const TLink& link, int x, int y);

// The highest active slot of the range (clipped to the table) that contains
// the point; -1 when none does.
int HitTestLinks(const TLink* links, LinkRange range, int x, int y);

// The slot a surface's counter names; the counter then advances and wraps to
// the range's first slot after its last. A counter outside its range starts
// over at the first slot.
int TakeLinkSlot(int& counter, LinkRange range);

// The flags of a mouse press.
class QMouseEvent;

struct TShiftState {
    bool Left = false, Right = false, Middle = false, Double = false;
    bool Ctrl = false, Alt = false, Shift = false;
};

// The button flags of a picture callback's button number (0 left, 1 right,
// 2 middle); the keys are left off.
TShiftState shiftOfButton(int button);

// The button code scripts read: every rule whose flags are all present assigns
// its code and the last one wins; with no button flag the previous code stays.
int MouseCodeFor(const TShiftState& shift, int previous);
// The buttons held and the modifier keys of a mouse event.
TShiftState shiftOf(const QMouseEvent& e);

// A link target holding the web marker is an address for the browser; an
// empty marker marks nothing.
bool IsWebLink(const std::string& link, const std::string& webPrefix);
// Only http and https addresses are handed to the browser.
bool IsBrowserAddress(const std::string& link);
