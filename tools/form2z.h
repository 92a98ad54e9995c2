// The runtime status window.
#pragma once
#include "platform/form.h"

class TForm2z : public Form {
public:
    TForm2z();
    ~TForm2z() override;
};

extern TForm2z* Form2z;
