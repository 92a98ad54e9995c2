// Base of every window: a top-level widget that is created hidden, knows its
// Tag and reports errors from its handlers through the guard.
#pragma once
#include <QWidget>

class Form : public QWidget {
public:
    explicit Form(const char* name, bool borderless = true);
    int Tag = 0;
    int Left() const { return x(); }
    int Top() const { return y(); }
    void setLeft(int v) { move(v, y()); }
    void setTop(int v) { move(x(), v); }
};
