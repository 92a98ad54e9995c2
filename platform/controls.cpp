/*
 * Implements the widgets that show bitmaps and named pages, a sorted string list, and helpers that
 * set fonts and colours. Picture paints its own bitmap and passes mouse events to whichever
 * handlers are set; drawing into the bitmap through bitmap() schedules no repaint, so the caller
 * has to ask for one. Notebook finds pages by name through a list that runs parallel to the
 * stacked widget's indexes. The colour helpers change a copy of the widget's palette and set it
 * back, which keeps the other roles.
 */
#include "platform/controls.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "common/numbers.h"
#include "common/text.h"

namespace {
// Right is 1, middle is 2, and the left button or any other is 0.
int buttonOf(Qt::MouseButton b) { return b == Qt::RightButton ? 1 : (b == Qt::MiddleButton ? 2 : 0); }

bool lessNoCase(const std::string& a, const std::string& b) {
    return vtext::toQ(a).compare(vtext::toQ(b), Qt::CaseInsensitive) < 0;
}
}  // namespace

Picture::Picture(QWidget* parent, const char* name) : QWidget(parent) {
    if (name) setObjectName(name);
}

void Picture::clearPicture() {
    bmp_.clear();
    update();
}

void Picture::fitToBitmap() { resize(bmp_.width(), bmp_.height()); }

void Picture::paintEvent(QPaintEvent* e) {
    if (bmp_.empty()) return;
    QPainter p(this);
    if (Stretch) {
        p.drawImage(rect(), bmp_.image());
        return;
    }
    // Clipped to a region of several rectangles, the painter blends the
    // picture span by span and hands the spans to other threads; clipped to
    // one rectangle at a time it copies rows.
    const QRegion& region = e->region();
    if (region.rectCount() <= 1) {
        p.drawImage(0, 0, bmp_.image());
        return;
    }
    for (const QRect& r : region) {
        p.setClipRect(r);
        // The picture sits at (0, 0) unscaled, so the same rectangle serves as source and as
        // target.
        p.drawImage(r.topLeft(), bmp_.image(), r);
    }
}

void Picture::mousePressEvent(QMouseEvent* e) {
    if (onMouseDown) onMouseDown(e->position().toPoint().x(), e->position().toPoint().y(), buttonOf(e->button()));
}

void Picture::mouseReleaseEvent(QMouseEvent* e) {
    if (onMouseUp) onMouseUp(e->position().toPoint().x(), e->position().toPoint().y(), buttonOf(e->button()));
    // Qt sends the release to the widget that took the press, even from outside it; letting go out
    // there makes no click. A click follows onMouseUp and comes from any button.
    if (onClick && rect().contains(e->position().toPoint())) onClick();
}

void Picture::mouseMoveEvent(QMouseEvent* e) {
    if (onMouseMove) onMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

Notebook::Notebook(QWidget* parent, const char* name) : QStackedWidget(parent) {
    if (name) setObjectName(name);
}

QWidget* Notebook::addPage(const std::string& name) {
    auto* w = new QWidget(this);
    w->setObjectName(QString::fromStdString(name));
    addWidget(w);
    // Position in names_ must equal the page's index in the stack, so pages have to be added here
    // and not through addWidget alone.
    names_.push_back(name);
    return w;
}

QWidget* Notebook::page(const std::string& name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    // The match is case-sensitive, and of two pages with one name the first is found.
    return it == names_.end() ? nullptr : widget(static_cast<int>(it - names_.begin()));
}

void Notebook::setActivePage(const std::string& name) {
    // An unknown name leaves the current page showing.
    if (QWidget* w = page(name)) setCurrentWidget(w);
}

std::string Notebook::activePage() const {
    int i = currentIndex();
    // The index is -1 while there are no pages.
    return i < 0 ? std::string() : names_[static_cast<size_t>(i)];
}

void Notebook::setColor(TColor c) { setWidgetColor(this, c); }

void SortedList::setItems(const Lines& items) {
    Items = items;
    std::stable_sort(Items.begin(), Items.end(), lessNoCase);
}

void SortedList::add(const std::string& s) {
    // The search needs Items already in order. An equal entry goes after those present: "b" added
    // to "a", "B", "c" lands between "B" and "c".
    auto it = std::upper_bound(Items.begin(), Items.end(), s, lessNoCase);
    Items.insert(it, s);
}

QFont pixelFont(const char* family, int px, bool bold, bool italic) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void setWidgetTextColor(QWidget* w, TColor c) {
    QPalette pal = w->palette();
    // Labels draw with WindowText, edit fields with Text, so both are set.
    pal.setColor(QPalette::WindowText, toQColor(c));
    pal.setColor(QPalette::Text, toQColor(c));
    w->setPalette(pal);
}

void setWidgetColor(QWidget* w, TColor c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, toQColor(c));
    pal.setColor(QPalette::Base, toQColor(c));
    w->setPalette(pal);
    // A plain child widget does not paint its Window colour without this.
    w->setAutoFillBackground(true);
}

void setWidgetFont(QWidget* w, const FontSpec& f) {
    QFont q(vtext::toQ(f.Name));
    q.setPixelSize(vnum::fontPixels(f.Size));
    q.setBold(f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    w->setFont(q);
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(f.Color));
    pal.setColor(QPalette::Text, toQColor(f.Color));
    w->setPalette(pal);
}
