// Scroll bars of the message area.
#include "interpreter/form3.h"
#include "interpreter/words.h"
#include "platform/message_area.h"
#include "player/form1.h"

// Maps one script word to the scroll bars of the message control: "no", "hrz", "vrt" or "both". An
// empty parameter counts as "no", and an unknown text leaves the bars as they are.
void registerMessageBarWords(WordTable& t) { t.add("msgbar=", &TForm3::DoMsgBar); }

TForm3::Flow TForm3::DoMsgBar() {
    std::string word = RegValueOf(Prm1);
    if (word.empty()) word = "no";
    MessageArea::Bars bars;
    if (word == "no") bars = MessageArea::Bars::None;
    else if (word == "hrz") bars = MessageArea::Bars::Horizontal;
    else if (word == "vrt") bars = MessageArea::Bars::Vertical;
    else if (word == "both") bars = MessageArea::Bars::Both;
    else return Flow::Done;
    Form1->Msg->setScrollBars(bars);
    return Flow::Done;
}
