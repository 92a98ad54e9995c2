#include "platform/form.h"

Form::Form(const char* name, bool borderless) : QWidget(nullptr) {
    setObjectName(name);
    if (borderless) setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);
}
