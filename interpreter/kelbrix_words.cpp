// The word that starts and stops the graphic game mode, and the parameter
// splitter the graphic mode shares.
#include "graphic/form17.h"
#include "interpreter/words.h"
#include "platform/controls.h"
#include "player/form1.h"

std::string TForm3::NextListParam() {
    std::string param;
    if (Linha.empty()) return param;
    const size_t comma = Linha.find(',');
    if (comma == std::string::npos) {
        param.swap(Linha);
        Linha.clear();
    } else {
        param.assign(Linha, 0, comma);
        Linha.erase(0, comma + 1);
    }
    resolveRegisterRef(param);
    return param;
}

TForm3::Flow TForm3::DoKelbrix() {
    std::string p1 = RegValueOf(Prm1), p2 = RegValueOf(Prm2), p3 = RegValueOf(Prm3), p4 = RegValueOf(Prm4),
                p5 = RegValueOf(Prm5);
    if (!Form17) return Flow::Done;
    if (p1 == "off") {
        Form17->LeaveMode();
        return Flow::Done;
    }
    if (p2 == "{}") {
        p2 = "0";
        p3 = "0";
        p4 = std::to_string(Form1->width());
        p5 = std::to_string(Form1->height());
    } else if (p2 == "[]" && Form1->Abok1) {
        p2 = std::to_string(Form1->Abok1->x());
        p3 = std::to_string(Form1->Abok1->y());
        p4 = std::to_string(Form1->Abok1->width());
        p5 = std::to_string(Form1->Abok1->height());
    }
    // Returns once the graphic-mode script has run to its end.
    Form17->StartMode(p1, p2, p3, p4, p5);
    return Flow::Done;
}

void registerKelbrixWords(WordTable& table) {
    table.add("kelbrix", &TForm3::DoKelbrix);
    table.add("kelbrix=", &TForm3::DoKelbrix);
}
