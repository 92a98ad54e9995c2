// The instruction reference window.
#pragma once
#include "platform/form.h"

class TForm5 : public Form {
public:
    TForm5();
    ~TForm5() override;
};

extern TForm5* Form5;
