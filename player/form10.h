// The Monitor window of display mode "4": a panel holding the Monitor picture,
// drawn from an off-screen surface at the interpreter's zoom, between two bars.
#pragma once
#include <QWidget>

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/form.h"

class TForm10 : public Form {
public:
    TForm10();
    ~TForm10() override;

    QWidget* PanMon = nullptr;   // the panel that holds the picture
    Picture* Monitor = nullptr;  // the Monitor picture
    QWidget* ShpTop = nullptr;   // bars around the panel
    QWidget* ShpBot = nullptr;
    Bitmap Surface;              // the off-screen surface of display mode "4"
};

extern TForm10* Form10;
