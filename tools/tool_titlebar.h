// The title bar every tool window shares: a stretched picture and a title that
// drag the window, a vertical lock, a close picture, and small picture buttons
// that show a pressed and a released picture.
#pragma once
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls.h"

class ToolTitleBar : public QWidget {
    Q_OBJECT

public:
    // How the lock picture toggles: on mouse down (tools window) or on a click.
    enum class LockToggle { MouseDown, Click };

    static constexpr int kHeight = 24;
    // The top that the lock pins the window at.
    static constexpr int kLockedTop = 51;

    // Becomes a child of window across its top (it follows the window's width).
    // Tool windows are borderless and stay on top: the bar sets that up too.
    ToolTitleBar(QWidget* window, const std::string& title, bool lockedAtStart, LockToggle toggle);

    Picture* Barra = nullptr;  // the stretched bar picture (drag handle)
    QLabel* lbTit = nullptr;   // the title (drag handle)
    Picture* Tic = nullptr;    // lock picture
    Picture* BtFch = nullptr;  // close picture

    // Another control that drags the window like the bar.
    void addDragHandle(QWidget* handle);
    // A picture that shows the pressed picture while the mouse is down on it.
    void addPressPicture(Picture* picture);
    // The same with faces of its own (a released and a pressed one).
    void addPressPicture(Picture* picture, const Bitmap& released, const Bitmap& pressed);

    bool VerticalLock() const { return locked_; }
    // On: shows the locked picture and puts the window's top at kLockedTop.
    void setVerticalLock(bool on);
    bool dragging() const { return dragging_; }

    // Called when a drag starts, at each move of a drag and when it ends.
    std::function<void()> onDragStart, onDragMove, onDragEnd;
    // Called after the close picture hid the window.
    std::function<void()> onClose;
    // Called after the author toggled the lock picture.
    std::function<void()> onLockToggled;

    // The shared pictures (lock open and shut; button released and pressed).
    static const Bitmap& unlockedPicture();
    static const Bitmap& lockedPicture();
    static const Bitmap& releasedPicture();
    static const Bitmap& pressedPicture();

    // Faces of picture buttons that are not close buttons: a pencil (edit), a
    // plus (create) and a turning arrow (reset), released or pressed.
    enum class Face { Pencil, Plus, Reset };
    static Bitmap facePicture(Face face, bool pressed);

    // The lock state of the title bar of a window, false when it has none.
    static bool windowLocked(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutBar();
    void showPicture(Picture* target, const Bitmap& picture);

    QWidget* window_;
    LockToggle toggle_;
    bool locked_ = false;
    bool dragging_ = false;
    QPoint dragFrom_;
    std::vector<QWidget*> handles_;
    std::vector<Picture*> pressPictures_;
    // Faces of the press pictures that do not wear the close picture.
    struct Faces {
        Picture* picture;
        Bitmap released, pressed;
    };
    std::vector<Faces> ownFaces_;
    const Faces* facesOf(const Picture* picture) const;
};
