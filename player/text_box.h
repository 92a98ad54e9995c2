// Painting of the text box of display mode "0" when text arrives faster than a
// screen shows it.
#pragma once

class QPlainTextEdit;

namespace vtextbox {

// Paints now what the box was holding back, if anything.
void showHeld(QPlainTextEdit* box);

}  // namespace vtextbox
