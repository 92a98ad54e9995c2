// The area frames of the main window: a dashed frame with a square handle that
// the author drags and resizes over a surface of the player (screen, page of
// display mode "3", functions area, panel picture) to place an instruction's
// rectangle; the script editor's line follows the frame.
#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "common/colour.h"

// A shape over a surface: a frame (clear inside, dashed inverting outline), an
// 8 x 8 handle, or a filled colour swatch. It takes the mouse over its bounds.
class FrameShape : public QWidget {
public:
    enum class Kind { Frame, Handle, Swatch };
    FrameShape(QWidget* surface, const char* name, Kind kind);

    Kind kind() const { return kind_; }
    int PenWidth = 1;
    void setColour(TColor c);
    TColor colour() const { return colour_; }

    // Mouse on the shape: x, y in its own coordinates; ctrl = Ctrl held.
    std::function<void(int x, int y, bool ctrl)> onMouseDown, onMouseMove, onMouseUp;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Kind kind_;
    TColor colour_ = clBlack;
};

namespace vframe {

// The surface a frame lies on.
enum class Surface { Panel = 0, Screen = 1, Functions = 2, Page = 3 };

constexpr int kHandle = 8;

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// A frame moved by (dx, dy) and kept on a surface of sw x sh.
Rect moveFrame(Rect frame, int dx, int dy, int sw, int sh);
// The frame after its handle, at (hx, hy), moved by (dx, dy): the handle is
// kept right of and below the frame's corner and on the surface.
Rect resizeFrame(Rect frame, int hx, int hy, int dx, int dy, int sw, int sh);

// The editor line for an instruction placed at r on a surface: two blanks, the
// word, a blank and its parameters. params are the line's nine parameters as
// the author wrote them; flag is the text the link instructions carry after
// their rectangle.
std::string editorLine(Surface surface, const std::string& word, const std::array<std::string, 9>& params,
                       const std::string& flag, const Rect& r);

}  // namespace vframe
