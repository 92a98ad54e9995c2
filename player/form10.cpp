#include "player/form10.h"

#include "common/colour.h"
#include "player/form1.h"

TForm10* Form10 = nullptr;

TForm10::TForm10() : Form("Form10") {
    Form10 = this;
    setWindowTitle(QStringLiteral("Monitor"));
    resize(729, 468);
    setWidgetColor(this, 0xC0C0C0);

    PanMon = new QWidget(this);
    PanMon->setObjectName("PanMon");
    PanMon->setGeometry(0, 0, 656, 451);
    setWidgetColor(PanMon, clBlack);
    Monitor = new Picture(PanMon, "Monitor");
    Monitor->setGeometry(0, 0, 640, 420);

    ShpTop = new QWidget(this);
    ShpTop->setObjectName("ShpTop");
    ShpTop->setGeometry(660, 0, 65, 65);
    ShpBot = new QWidget(this);
    ShpBot->setObjectName("ShpBot");
    ShpBot->setGeometry(660, 70, 65, 65);
}

TForm10::~TForm10() {
    if (Form10 == this) Form10 = nullptr;
}

void TForm1::PresentMonitor() {
    if (!Form10) return;
    // The picture holds a bitmap of its own size; the surface is drawn onto it
    // from the top left corner.
    Picture* monitor = Form10->Monitor;
    Bitmap& shown = monitor->bitmap();
    if (shown.width() != monitor->width() || shown.height() != monitor->height())
        shown.setSize(monitor->width(), monitor->height());
    if (!Form10->Surface.empty()) shown.canvas().draw(0, 0, Form10->Surface);
    monitor->update();
}
