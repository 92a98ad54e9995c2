// Builders for the controls of the tools pages: each makes one control on its
// parent, names it and places it. Captions written as UTF-8 literals are shown
// in the program's code page.
#pragma once
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "common/colour.h"

namespace vpage {

// A push button at x, y, w wide and h high.
QPushButton* button(QWidget* parent, const char* name, const char* utf8, int x, int y, int w, int h = 26);

// A label sized to its text with its top left at x, y; a null name leaves it unnamed.
QLabel* label(QWidget* parent, const char* name, const char* utf8, int x, int y);

// A label in the given font sized to its text; the text is already in the program's code page.
QLabel* fontLabel(QWidget* parent, const char* name, const std::string& text, const QFont& font, int x, int y);

// A bold Arial caption of 13 pixels sized to its text; the text is already in the program's code page.
QLabel* captionLabel(QWidget* parent, const char* name, const std::string& text, int x, int y);

// An edit editOffset to the right of its caption, the caption 3 below the edit's
// top; an empty caption makes no label.
QLineEdit* labelledEdit(QWidget* parent, const char* name, const char* utf8Caption, int x, int y, int editOffset,
                        int w, int h, const char* utf8Text = "");

// The colour of a label's text and of a button's caption.
void setTextColour(QWidget* w, TColor c);
// The colour of a button's caption only.
void setButtonTextColour(QPushButton* b, TColor c);

}  // namespace vpage
