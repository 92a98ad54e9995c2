// The trace window (switched off from start-up).
#pragma once
#include "platform/form.h"

class TForm4 : public Form {
public:
    TForm4();
    ~TForm4() override;
};

extern TForm4* Form4;
