/*
 * Gives a frameless tool window its own title bar, which is used to drag, lock and close the
 * window, and draws the bar's small pictures in code. The constructor builds the child widgets and
 * installs the bar as event filter on them and on the window, so mouse and resize handling meets
 * in eventFilter. That function compares the watched widget with the lock picture, the press
 * pictures and the drag handles, in that order, and the first match decides what happens. The lock
 * state is shared: a click changes it, and dragging reads it to hold the window's height on
 * screen.
 */
#include "tools/tool_titlebar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "common/text.h"

namespace {

constexpr int kPic = 16;  // side of the lock and close pictures

Bitmap drawn(int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(198, 198, 198));
    {
        // The inner block ends the painter before the image is handed to the bitmap, so drawing is
        // finished by then.
        QPainter p(&img);
        draw(p);
    }
    Bitmap b;
    b.setImage(img);
    return b;
}

// A small framed square: raised while released, sunken while pressed.
void frame(QPainter& p, bool sunken) {
    const QColor light(250, 250, 250), dark(110, 110, 110);
    p.setPen(sunken ? dark : light);
    p.drawLine(0, 0, kPic - 1, 0);
    p.drawLine(0, 0, 0, kPic - 1);
    p.setPen(sunken ? light : dark);
    p.drawLine(kPic - 1, 0, kPic - 1, kPic - 1);
    p.drawLine(0, kPic - 1, kPic - 1, kPic - 1);
}

Bitmap lockPicture(bool shut) {
    return drawn(kPic, kPic, [shut](QPainter& p) {
        frame(p, shut);
        const QColor body = shut ? QColor(0, 0, 128) : QColor(68, 74, 81);
        p.fillRect(4, 8, 8, 6, body);
        // Arc angles are sixteenths of a degree, counted counter-clockwise from three o'clock. The
        // shut shackle sweeps 0 to 180; the open one starts at 30, sweeps 150 and sits two pixels
        // higher.
        p.setPen(QPen(body, 1));
        // The shackle: closed over the body, or lifted and open on the right.
        if (shut)
            p.drawArc(5, 3, 6, 9, 0, 180 * 16);
        else
            p.drawArc(5, 1, 6, 9, 30 * 16, 150 * 16);
    });
}

Bitmap buttonPicture(bool pressed) {
    return drawn(kPic, kPic, [pressed](QPainter& p) {
        frame(p, pressed);
        // The cross moves one pixel right and down with the press, while the frame stays in place.
        const int o = pressed ? 1 : 0;
        p.setPen(QPen(QColor(68, 74, 81), 2));
        p.drawLine(4 + o, 4 + o, 11 + o, 11 + o);
        p.drawLine(11 + o, 4 + o, 4 + o, 11 + o);
    });
}

// The pencil of "edit", the plus of "create" and the turning arrow of "reset",
// drawn on the button's raised or sunken square.
Bitmap facePicture(ToolTitleBar::Face face, bool pressed) {
    return drawn(kPic, kPic, [face, pressed](QPainter& p) {
        frame(p, pressed);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Set after the frame is drawn, so only the symbol shifts when pressed and the frame keeps
        // its hard edges.
        p.translate(pressed ? 1 : 0, pressed ? 1 : 0);
        const QColor ink(0, 0, 128);
        switch (face) {
        case ToolTitleBar::Face::Pencil: {
            // A slanted pencil: yellow body, dark tip at the lower left.
            QPolygonF body;
            body << QPointF(10.5, 2.5) << QPointF(13.5, 5.5) << QPointF(6, 13) << QPointF(3, 10);
            p.setPen(QPen(ink, 1));
            p.setBrush(QColor(240, 200, 40));
            p.drawPolygon(body);
            QPolygonF tip;
            tip << QPointF(3, 10) << QPointF(6, 13) << QPointF(2, 14);
            p.setBrush(ink);
            p.drawPolygon(tip);
            break;
        }
        case ToolTitleBar::Face::Plus:
            p.fillRect(QRectF(7, 3, 2, 10), QColor(0, 110, 0));
            p.fillRect(QRectF(3, 7, 10, 2), QColor(0, 110, 0));
            break;
        case ToolTitleBar::Face::Reset: {
            // Three quarters of a circle with an arrow head at its open end.
            p.setPen(QPen(ink, 1.6));
            p.setBrush(Qt::NoBrush);
            // Starts at twelve o'clock and runs counter-clockwise to three o'clock, leaving the
            // upper right quarter open. The head sits at the starting end, pointing right.
            p.drawArc(QRectF(3.5, 3.5, 9, 9), 90 * 16, 270 * 16);
            QPolygonF head;
            head << QPointF(8, 1.5) << QPointF(11.5, 4) << QPointF(8, 6.5);
            p.setBrush(ink);
            p.setPen(Qt::NoPen);
            p.drawPolygon(head);
            break;
        }
        }
    });
}

// The gradient runs only from top to bottom, so all columns are alike and widening the picture
// does not change its look.
Bitmap barPicture() {
    return drawn(64, ToolTitleBar::kHeight, [](QPainter& p) {
        QLinearGradient g(0, 0, 0, ToolTitleBar::kHeight);
        g.setColorAt(0.0, QColor(232, 232, 232));
        g.setColorAt(1.0, QColor(176, 180, 186));
        p.fillRect(0, 0, 64, ToolTitleBar::kHeight, g);
    });
}

}  // namespace

const Bitmap& ToolTitleBar::unlockedPicture() {
    // Drawn on the first call and then kept, so all bars share one copy.
    static const Bitmap b = lockPicture(false);
    return b;
}
const Bitmap& ToolTitleBar::lockedPicture() {
    static const Bitmap b = lockPicture(true);
    return b;
}
// The leading :: picks the file-local function; without it the method would call itself. The
// picture is drawn anew on each call.
Bitmap ToolTitleBar::facePicture(Face face, bool pressed) { return ::facePicture(face, pressed); }

const Bitmap& ToolTitleBar::releasedPicture() {
    static const Bitmap b = buttonPicture(false);
    return b;
}
const Bitmap& ToolTitleBar::pressedPicture() {
    static const Bitmap b = buttonPicture(true);
    return b;
}

ToolTitleBar::ToolTitleBar(QWidget* window, const std::string& title, bool lockedAtStart, LockToggle toggle)
    : QWidget(window), window_(window), toggle_(toggle) {
    setObjectName("ToolTitleBar");
    // Changing window flags hides a window that is already visible, so it has to be shown after
    // the bar is built.
    window_->setWindowFlag(Qt::FramelessWindowHint, true);
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, true);

    Barra = new Picture(this, "Barra");
    Barra->Stretch = true;
    Barra->bitmap() = barPicture();

    lbTit = new QLabel(vtext::toQ(title), this);
    lbTit->setObjectName("lbTit");
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(19);
    f.setBold(true);
    f.setItalic(true);
    lbTit->setFont(f);
    QPalette pal = lbTit->palette();
    pal.setColor(QPalette::WindowText, QColor(68, 74, 81));
    lbTit->setPalette(pal);

    Tic = new Picture(this, "Tic");
    Tic->setToolTip(vtext::toQ(W("Trava deslocamento vertical")));
    Tic->resize(kPic, kPic);
    BtFch = new Picture(this, "BtFch");
    BtFch->setToolTip(vtext::toQ(W("Fecha a janela")));
    BtFch->resize(kPic, kPic);

    addDragHandle(Barra);
    addDragHandle(lbTit);
    // The lock picture is in neither list, so no press face replaces it; it changes only with the
    // lock state.
    Tic->installEventFilter(this);
    addPressPicture(BtFch);

    window_->installEventFilter(this);
    layoutBar();

    // Set directly and not through setVerticalLock, which would also move the window to kLockedTop
    // during construction.
    locked_ = lockedAtStart;
    showPicture(Tic, locked_ ? lockedPicture() : unlockedPicture());
}

void ToolTitleBar::layoutBar() {
    const int w = window_->width();
    setGeometry(0, 0, w, kHeight);
    Barra->setGeometry(0, 0, w, kHeight);
    lbTit->move(5, 1);
    lbTit->adjustSize();
    // Both pictures are placed from the right edge: in a window 300 wide, close starts at 280 and
    // the lock at 260, with four pixels between them and four at the edge.
    BtFch->move(w - kPic - 4, (kHeight - kPic) / 2);
    Tic->move(w - 2 * kPic - 8, (kHeight - kPic) / 2);
    raise();
}

void ToolTitleBar::addDragHandle(QWidget* handle) {
    handles_.push_back(handle);
    handle->installEventFilter(this);
}

void ToolTitleBar::addPressPicture(Picture* picture) {
    pressPictures_.push_back(picture);
    picture->installEventFilter(this);
    showPicture(picture, releasedPicture());
}

void ToolTitleBar::addPressPicture(Picture* picture, const Bitmap& released, const Bitmap& pressed) {
    ownFaces_.push_back({picture, released, pressed});
    pressPictures_.push_back(picture);
    picture->installEventFilter(this);
    showPicture(picture, released);
}

// Null means the picture was added without faces of its own and uses the shared released and
// pressed pair.
const ToolTitleBar::Faces* ToolTitleBar::facesOf(const Picture* picture) const {
    for (const Faces& f : ownFaces_)
        if (f.picture == picture) return &f;
    return nullptr;
}

void ToolTitleBar::showPicture(Picture* target, const Bitmap& picture) {
    target->bitmap() = picture;
    target->repaint();
}

// Locking moves the window to kLockedTop and keeps its x; unlocking leaves it where it is.
// onLockToggled is not called from here, only after a click.
void ToolTitleBar::setVerticalLock(bool on) {
    locked_ = on;
    showPicture(Tic, on ? lockedPicture() : unlockedPicture());
    if (on) window_->move(window_->x(), kLockedTop);
}

// Only a bar that is a direct child of the window is found. A null window or one without a bar
// counts as unlocked.
bool ToolTitleBar::windowLocked(const QWidget* window) {
    if (!window) return false;
    const auto* bar = window->findChild<ToolTitleBar*>(QString(), Qt::FindDirectChildrenOnly);
    return bar && bar->VerticalLock();
}

// Returns false on every path, so the watched widget still receives its event.
bool ToolTitleBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == window_) {
        if (type == QEvent::Resize) layoutBar();
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto* me = static_cast<QMouseEvent*>(event);
    auto* w = static_cast<QWidget*>(watched);

    if (watched == Tic) {
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so release mode also checks the position; leaving the picture first cancels the toggle.
        const bool toggles = toggle_ == LockToggle::MouseDown
                                 ? type == QEvent::MouseButtonPress
                                 : type == QEvent::MouseButtonRelease && Tic->rect().contains(me->position().toPoint());
        if (toggles) {
            setVerticalLock(!locked_);
            if (onLockToggled) onLockToggled();
        }
        return false;
    }

    if (std::find(pressPictures_.begin(), pressPictures_.end(), w) != pressPictures_.end()) {
        auto* pic = static_cast<Picture*>(w);
        const Faces* own = facesOf(pic);
        if (type == QEvent::MouseButtonPress) showPicture(pic, own ? own->pressed : pressedPicture());
        if (type == QEvent::MouseButtonRelease) {
            // The released face returns wherever the button is let go, but closing needs the
            // release inside the picture. The window is hidden before onClose runs.
            showPicture(pic, own ? own->released : releasedPicture());
            if (pic == BtFch && BtFch->rect().contains(me->position().toPoint())) {
                window_->hide();
                if (onClose) onClose();
            }
        }
        return false;
    }

    if (std::find(handles_.begin(), handles_.end(), w) != handles_.end()) {
        // The pointer's place on the handle is recorded once: the handle moves
        // with the window, so each move's offset from it is the drag step.
        const QPoint at = me->position().toPoint();
        if (type == QEvent::MouseButtonPress) {
            dragFrom_ = at;
            dragging_ = true;
            if (onDragStart) onDragStart();
        } else if (type == QEvent::MouseMove && dragging_) {
            // Pressed at (10, 5) and now at (14, 8), the step is (4, 3). Once the window has moved
            // by it, the pointer is back at (10, 5) on the handle, so dragFrom_ stays valid. When
            // locked, only the 4 is applied.
            const QPoint d = at - dragFrom_;
            window_->move(window_->x() + d.x(), locked_ ? window_->y() : window_->y() + d.y());
            if (onDragMove) onDragMove();
        } else if (type == QEvent::MouseButtonRelease && dragging_) {
            // Cleared before the callback, so moves arriving while onDragEnd runs no longer drag
            // the window.
            dragging_ = false;
            if (onDragEnd) onDragEnd();
        }
    }
    return false;
}
