// The main window's frame helper window.
#pragma once
#include "platform/controls.h"
#include "platform/form.h"

class TForm1F : public Form {
public:
    TForm1F();
    ~TForm1F() override;

    Picture* Imag = nullptr;  // the backdrop picture, stretched over the whole window

protected:
    void resizeEvent(QResizeEvent* event) override;
};

extern TForm1F* Form1F;
