/*
 * A window filled by one stretched picture, refitted whenever the window is resized; Form1F points
 * to it while it lives.
 */
#include "player/form1f.h"

TForm1F* Form1F = nullptr;

TForm1F::TForm1F() : Form("Form1F") {
    Form1F = this;
    setWindowTitle(QStringLiteral("Form1F"));
    setGeometry(192, 108, 429, 278);
    Imag = new Picture(this, "Imag");
    Imag->Stretch = true;
    Imag->setGeometry(rect());
}

void TForm1F::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    Imag->setGeometry(rect());
}

TForm1F::~TForm1F() {
    if (Form1F == this) Form1F = nullptr;
}
