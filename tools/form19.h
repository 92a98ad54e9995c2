// The web navigator window.
#pragma once
#include "platform/form.h"

class TForm19 : public Form {
public:
    TForm19();
    ~TForm19() override;
};

extern TForm19* Form19;
