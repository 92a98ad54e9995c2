// Hand-off points to routines that belong to other instruction families. Each
// keeps the interpreter's structure in place and does nothing until its family
// is built; the family then takes the definition over into its own file.
#include "interpreter/form3.h"

void TForm3::PlayOpeningMusic(const std::string&, int) {}

void TForm3::PrintTextBox(const std::string&, Bitmap&) {}

void TForm3::ShowObjectsAt(const std::string&) {}

void TForm3::SaveMapPicture() {}
