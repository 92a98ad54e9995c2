// The three floating script windows over the player: a picture with hot areas
// (the window's slots of TForm1::Links), a drawing surface that the window
// instruction draws on, dragging with the mouse, a lock that makes the window
// follow the player's panel, the cut to the shape of its picture and a timer
// that runs a script of the window's own lines.
#pragma once
#include <string>

#include "common/lines.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/timer.h"
#include "player/links.h"

class FloatingWindow : public Form {
public:
    // number: 1, 2 or 3; range: its slots; intervalMs: its timer's first interval.
    FloatingWindow(const char* name, int number, LinkRange range, int intervalMs);
    ~FloatingWindow() override;

    const int Number;
    const LinkRange Range;  // the window's hot-area slots in TForm1::Links

    QWidget* Pan = nullptr;  // fills the window
    Picture* Imp = nullptr;  // the visible picture; its mouse events drive the window
    Bitmap Surface;          // what the window instruction draws; reaches Imp by "refresh" or after a run
    bool Locked = false;     // moves along with the player's panel
    bool Reshape = false;    // the runner cuts the window to its picture after the run
    // The last cut found no opaque pixel: the window is not shown while its
    // picture and surface stay the ones that cut was made from.
    bool ShapeEmpty = false;
    std::string TimerScript;
    Timer RealTime;
    Lines TimerLines;
    // Drag: the mouse position at the press (picture pixels) and the button held.
    int DragX = 0, DragY = 0;
    bool Pressed = false;

    void FormCreate();
    // Mouse of the picture (button 0 left, 1 right, 2 middle).
    void ImpMouseDown(int x, int y, int button);
    void ImpMouseMove(int x, int y);
    void ImpMouseUp();
    void RealTimeTimer();
    // Cuts the window to the pixels of its picture that are not the transparent colour.
    void ShapeToPicture();
    // Makes the window's 20 slots inactive and its counter return to the first.
    void ClearLinks();
    // The window's ring counter in the main window.
    int& NextLink();
    // Shows the window, unless its shape has no pixel left; a new definition,
    // picture or drawing since that cut brings it back.
    void ShowWindow();
    // Stops what ticks for the window ("off").
    virtual void StopTimers();

protected:
    // A hot area's link that is no web address.
    virtual void RunLink(const std::string& link);
    // Runs the lines of a script file of the adventure folder into lines, with
    // labels looked up in those lines and the main run's line counter kept.
    static void RunOwnLines(const std::string& name, Lines& lines);

private:
    bool overrideCursor_ = false;
    // Which picture and surface the cut that left nothing was made from
    // (their images' keys change whenever they are altered or replaced).
    qint64 emptyCutPicture_ = 0, emptyCutSurface_ = 0;
};

// Every floating window, in number order (null before they exist).
FloatingWindow* floatingWindow(int number);
// The runner's step after a run: each visible window gets its surface on its
// picture and, when asked, its shape cut.
void presentFloatingWindows();
// The player's panel moved by (dx, dy): the locked visible windows follow it.
void moveLockedFloatingWindows(int dx, int dy);
