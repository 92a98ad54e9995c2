// The main window's frame helper window.
#pragma once
#include "platform/form.h"

class TForm1F : public Form {
public:
    TForm1F();
    ~TForm1F() override;
};

extern TForm1F* Form1F;
