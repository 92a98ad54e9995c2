// Our stand-ins for the form components the windows use: picture, notebook,
// label, sorted list, edit line and memo. Geometry follows the original's
// Left/Top/Width/Height; colours are TColor.
#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "common/colour.h"
#include "common/lines.h"
#include "platform/bitmap.h"

// Picture control: shows its Bitmap at (0, 0); Stretch scales it to the control.
class Picture : public QWidget {
public:
    explicit Picture(QWidget* parent = nullptr, const char* name = nullptr);
    Bitmap& bitmap() { return bmp_; }
    const Bitmap& bitmap() const { return bmp_; }
    // Clears the picture (an empty bitmap); the control keeps its size.
    void clearPicture();
    // Makes the control its bitmap's size (AutoSize).
    void fitToBitmap();
    bool Stretch = false;
    int Tag = 0;
    std::function<void(int x, int y, int button)> onMouseDown, onMouseUp;
    std::function<void(int x, int y)> onMouseMove;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    Bitmap bmp_;
};

// Notebook: one child page per name; one page shown at a time.
class Notebook : public QStackedWidget {
public:
    explicit Notebook(QWidget* parent = nullptr, const char* name = nullptr);
    QWidget* addPage(const std::string& name);
    QWidget* page(const std::string& name) const;
    void setActivePage(const std::string& name);
    std::string activePage() const;
    void setColor(TColor c);

private:
    std::vector<std::string> names_;
};

// Hidden sorted list box: items kept in sorted order (case-insensitive, as the
// list box sorted them).
class SortedList {
public:
    Lines Items;
    void setItems(const Lines& items);
    void add(const std::string& s);
    void clear() { Items.clear(); }
    int count() const { return static_cast<int>(Items.size()); }
};

// A font of the given family at a size in pixels.
QFont pixelFont(const char* family, int px, bool bold = false, bool italic = false);

// Applies a colour to a widget's background.
void setWidgetColor(QWidget* w, TColor c);
// Applies a colour to a widget's text.
void setWidgetTextColor(QWidget* w, TColor c);
// Applies a font description (name, size, colour, style) to a widget.
void setWidgetFont(QWidget* w, const FontSpec& f);
