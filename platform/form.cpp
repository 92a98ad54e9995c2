#include "platform/form.h"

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
