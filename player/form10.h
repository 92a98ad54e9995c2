// The Monitor window of display mode "4".
#pragma once
#include "platform/form.h"

class TForm10 : public Form {
public:
    TForm10();
    ~TForm10() override;
};

extern TForm10* Form10;
