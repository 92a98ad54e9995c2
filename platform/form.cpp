#include "platform/form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <xcb/xcb.h>

#include <algorithm>

namespace {
Form* g_owner = nullptr;
}

Form::Form(const char* name, bool borderless) : QWidget(g_owner) {
    setObjectName(name);
    // An owned window is a tool window of its owner: on X11 it carries the
    // owner as its transient parent.
    Qt::WindowFlags flags = g_owner ? Qt::Tool : Qt::Window;
    if (borderless) flags |= Qt::FramelessWindowHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form() {
    if (g_owner == this) g_owner = nullptr;
}

void Form::setOwnerWindow(Form* owner) {
    g_owner = owner;
    // The owner's native window exists before any owned one: an owned window
    // whose native window is made first takes the application's group leader
    // as its transient parent, and a window manager then lets the full-screen
    // owner cover it.
    if (owner) owner->winId();
}

Form* Form::ownerWindow() { return g_owner; }

void Form::raiseOwned(QWidget* owner) {
    if (!owner) return;
    for (QObject* o : owner->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isWindow() && w->isVisible()) w->raise();
    }
}

void Form::bringToFront(QWidget* window) {
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

QPoint Form::insideArea(const QRect& r, const QRect& area) {
    auto axis = [](int pos, int len, int from, int areaLen) {
        if (len <= areaLen) return std::clamp(pos, from, from + areaLen - len);
        return pos >= from && pos < from + areaLen ? pos : from;
    };
    return {axis(r.x(), r.width(), area.x(), area.width()), axis(r.y(), r.height(), area.y(), area.height())};
}

void Form::keepOnScreen(QWidget* w) {
    if (!w) return;
    QRect area;
    if (w->isWindow()) {
        QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!s) return;
        area = s->availableGeometry();
    } else if (w->parentWidget()) {
        area = w->parentWidget()->rect();
    } else {
        return;
    }
    const QPoint at = insideArea(QRect(w->pos(), w->size()), area);
    if (at != w->pos()) w->move(at);
}

bool Form::event(QEvent* e) {
    // The owner's native window can be made anew (the first web view needs
    // another kind of surface); windows already shown still name the old one
    // as theirs, and a window manager would let the owner cover them.
    // An owned window made anew (its own first web view) is named afresh too:
    // the window system gives a new window the application's group leader.
    if (e->type() == QEvent::WinIdChange && g_owner) {
        if (g_owner == this)
            QTimer::singleShot(0, this, [this] { reannounceOwned(); });
        else if (parentWidget() == g_owner)
            QTimer::singleShot(0, this, [] {
                if (g_owner) g_owner->reannounceOwned();
            });
    }
    return QWidget::event(e);
}

void Form::reannounceOwned() {
    // Only the X11 platform has such a window system (the offscreen one offers
    // the interface without a connection).
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || !internalWinId()) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    const auto owner = static_cast<xcb_window_t>(internalWinId());
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || !w->internalWinId()) continue;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->internalWinId()),
                            XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
    }
    xcb_flush(c);
}
