#include "player/form1.h"

void TForm1::RunScript(std::string, int) {}
