// Pieces the object viewers of the main window and of the Monitor share.
#pragma once
#include <QLabel>
#include <QObject>
#include <functional>
#include <string>
#include <utility>

#include "common/colour.h"
#include "common/link.h"
#include "platform/bitmap.h"
#include "platform/controls.h"

class TForm1;

namespace vviewer {

// value held within 0 .. max (raised to 0 first, then lowered to max).
int clampScroll(int value, int max);
// The line under a hovered text link by the link style ("2": the content's
// font colour, "3": the visited-link colour; other styles draw nothing).
void drawLinkUnderline(Bitmap& content, const TLink& area, const std::string& style, long long y, int penWidth,
                       TColor visited);
// Content that names a picture gets no link decoration.
bool isPictureContent(const std::string& content);
// The viewer's box, background, content picture, track and thumb, made hidden
// inside parent.
struct Parts {
    QWidget* box = nullptr;      // moSbx
    Picture* back = nullptr;     // moFnd
    Picture* content = nullptr;  // moImg
    QLabel* track = nullptr;     // moLb0
    QLabel* thumb = nullptr;     // moLb1
};
Parts createParts(QWidget* parent);
// Loads a picture file into the loading picture and stretches it into the area;
// one that cannot be read draws nothing.
void drawStretched(TForm1& f, const std::string& file, const TLink& area, Picture* surface);

// Reports the mouse of a label (a thumb, a legend) and keeps it from the label:
// press and move with the point, release; a callback left out is skipped.
class LabelMouse : public QObject {
public:
    LabelMouse(QObject* parent, std::function<void(int, int)> down, std::function<void(int, int)> move,
               std::function<void()> up)
        : QObject(parent), down_(std::move(down)), move_(std::move(move)), up_(std::move(up)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override;

private:
    std::function<void(int, int)> down_, move_;
    std::function<void()> up_;
};

}  // namespace vviewer
