/*
 * Makes the widgets of a page and places them in their parent's coordinates; the parent owns them
 * and deletes them. UTF-8 captions pass through W and then vtext::toQ, while fontLabel and
 * captionLabel take text that skips the first step. The colour setters change a copy of the
 * widget's palette and set it back.
 */
#include "platform/page_builders.h"

#include "common/text.h"
#include "platform/bitmap.h"
#include "platform/controls.h"

namespace vpage {

QPushButton* button(QWidget* parent, const char* name, const char* utf8, int x, int y, int w, int h) {
    auto* b = new QPushButton(vtext::toQ(W(utf8)), parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const char* utf8, int x, int y) {
    auto* l = new QLabel(vtext::toQ(W(utf8)), parent);
    if (name) l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLabel* fontLabel(QWidget* parent, const char* name, const std::string& text, const QFont& font, int x, int y) {
    auto* l = new QLabel(vtext::toQ(text), parent);
    l->setObjectName(name);
    // The font is set before adjustSize, which measures the text in it.
    l->setFont(font);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLabel* captionLabel(QWidget* parent, const char* name, const std::string& text, int x, int y) {
    return fontLabel(parent, name, text, pixelFont("Arial", 13, true), x, y);
}

QLineEdit* labelledEdit(QWidget* parent, const char* name, const char* utf8Caption, int x, int y, int editOffset,
                        int w, int h, const char* utf8Text) {
    // With x 10, y 20 and editOffset 80 the caption stands at 10, 23 and the edit at 90, 20.
    if (utf8Caption[0]) label(parent, nullptr, utf8Caption, x, y + 3);
    auto* e = new QLineEdit(vtext::toQ(W(utf8Text)), parent);
    e->setObjectName(name);
    e->setGeometry(x + editOffset, y, w, h);
    return e;
}

void setTextColour(QWidget* w, TColor c) {
    QPalette pal = w->palette();
    // A label draws with WindowText and a button with ButtonText, so setting both serves either.
    pal.setColor(QPalette::WindowText, toQColor(c));
    pal.setColor(QPalette::ButtonText, toQColor(c));
    w->setPalette(pal);
}

void setButtonTextColour(QPushButton* b, TColor c) {
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, toQColor(c));
    b->setPalette(pal);
}

}  // namespace vpage
