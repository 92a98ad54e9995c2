// The trace window: never shown (tracing is off from start-up). It holds the
// trace list and the instruction usage statistics.
#pragma once
#include <QPlainTextEdit>

#include "platform/controls.h"
#include "platform/form.h"

class TForm4 : public Form {
public:
    TForm4();
    ~TForm4() override;

    Notebook* Abook = nullptr;       // one page, "Default"
    QPlainTextEdit* Erros = nullptr;  // the trace list
    SortedList LstIns;               // "word|count", one item per instruction word
};

extern TForm4* Form4;
