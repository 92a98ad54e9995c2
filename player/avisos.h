// The notices window: created with the others, never shown.
#pragma once
#include "platform/form.h"

class TAvisos : public Form {
public:
    TAvisos();
    ~TAvisos() override;
};

extern TAvisos* Avisos;
