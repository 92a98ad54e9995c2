#include "player/form10.h"

#include "common/colour.h"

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
