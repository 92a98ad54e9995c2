// The launcher: adventure list, new adventure, opening, shortcuts, updater, help downloads.
#pragma once
#include "platform/form.h"

class TMenu2 : public Form {
public:
    TMenu2();
    ~TMenu2() override;
};

extern TMenu2* Menu2;
