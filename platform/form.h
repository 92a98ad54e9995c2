// Base of every window: a top-level widget that is created hidden, knows its
// Tag and reports errors from its handlers through the guard.
#pragma once
#include <QWidget>

class Form : public QWidget {
public:
    explicit Form(const char* name, bool borderless = true);
    ~Form() override;
    int Tag = 0;
    int Left() const { return x(); }
    int Top() const { return y(); }
    void setLeft(int v) { move(v, y()); }
    void setTop(int v) { move(x(), v); }

    // The window that owns every window created after it (the main window).
    // Owned windows are transient for it, so a window manager keeps them above
    // it; without one, raiseOwned puts them back on top after it was raised.
    static void setOwnerWindow(Form* owner);
    static Form* ownerWindow();
    // Raises every visible window owned by owner, in creation order.
    static void raiseOwned(QWidget* owner);
    // Shows a window and brings it to the front with the keyboard focus.
    static void bringToFront(QWidget* window);
    // The top-left at which the rectangle lies inside the area: moved back on
    // each axis where it would leave it. Along an axis longer than the area's
    // it keeps its place when it starts inside the area, else starts at its edge.
    static QPoint insideArea(const QRect& r, const QRect& area);
    // Moves a window back onto its screen's free area, or a child widget back
    // inside its parent, when a stored place would put part of it outside.
    static void keepOnScreen(QWidget* w);

protected:
    bool event(QEvent* e) override;

private:
    // Tells the window system again that the owned windows belong to this one.
    void reannounceOwned();
};
