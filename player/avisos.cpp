/*
 * Keeps a global pointer to the window while it exists.
 */
#include "player/avisos.h"

TAvisos* Avisos = nullptr;

TAvisos::TAvisos() : Form("Avisos") { Avisos = this; }

TAvisos::~TAvisos() {
    if (Avisos == this) Avisos = nullptr;
}
