// The script interpreter: executes one script line per call.
#pragma once
#include "platform/form.h"

class TForm3 : public Form {
public:
    TForm3();
    ~TForm3() override;
};

extern TForm3* Form3;
