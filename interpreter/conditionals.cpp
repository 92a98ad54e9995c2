// Conditional instructions: tests of a file, the display mode, a register or
// an exit of the current position that jump to a label (or start a script) or
// run the instruction written in their own parameters; and "getdir".
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/words.h"
#include "player/form1.h"

namespace {

// A bad number counts as 0 in the numeric comparisons.
int number(const std::string& s) { return vstr::toIntDef(s, 0); }

// Register index rule: appends the index to the trace text; false (with the
// message appended) when it is out of range.
bool registerInRange(TForm3& f, int r) {
    vstr::appendInt(f.TraceLine, r);
    if (r < 0 || r > Form1->RegisterCount) {
        f.TraceLine += W(" <--- registrador fora de faixa");
        return false;
    }
    return true;
}

bool registerIndex(TForm3& f, const std::string& text, int& r) {
    r = number(text);
    return registerInRange(f, r);
}

const std::string& registerText(int r) { return at(Form1->Registers, r); }

// The test of "ifreg=" .. "ifreg<" and "if=" .. "if<" by the word's last sign.
bool compareRegister(char sign, const std::string& reg, const std::string& value) {
    switch (sign) {
        case '=': return vstr::sameText(reg, value);
        case '#': return !vstr::sameText(reg, value);
        case '>': return number(reg) > number(value);
        case '<': return number(reg) < number(value);
        default: return false;
    }
}

// Byte order: a text that begins a longer one is the smaller.
bool inTextRange(const std::string& reg, const std::string& low, const std::string& high) {
    return low <= reg && reg <= high;
}

}  // namespace

void registerConditionalWords(WordTable& t) {
    t.add("ifarq=", &TForm3::DoIfFile);
    t.add("ifarq", &TForm3::DoIfFile);
    t.add("ifmodo=", &TForm3::DoIfMode);
    t.add("ifmodelo=", &TForm3::DoIfMode);
    for (const char* w : {"ifreg=", "ifreg#", "ifreg>", "ifreg<"}) t.add(w, &TForm3::DoIfReg);
    t.add("ifreg~", &TForm3::DoIfRegRange);
    t.add("getdir", &TForm3::DoGetDir);
    for (const char* w : {"ifnor", "ifsul", "ifles", "ifoes"}) t.add(w, &TForm3::DoIfExit);
    for (const char* w : {"ifmod0", "ifmod1", "ifmod2", "ifmod3", "ifmod4"}) t.add(w, &TForm3::DoIfModN);
    for (const char* w : {"if=", "if#", "if>", "if<"}) t.add(w, &TForm3::DoIf);
    t.add("if~", &TForm3::DoIfRange);
}

TForm3::Flow TForm3::DoIfFile() {
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    // A name that leads out of the adventure folder names no file of it.
    const bool exists =
        !Prm1.empty() && vpath::isInside(Form1->AdvDir, Prm1) && vpath::fileExists(Form1->AdvDir + Prm1);
    if (!exists || Prm2.empty()) return Flow::Done;
    return ConditionalJump(true, Prm2, true);
}

TForm3::Flow TForm3::DoIfMode() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    Prm2 = RegValueOf(Prm2);
    if (Prm1.empty()) Prm1 = "1";
    TraceLine += Prm1;
    return ConditionalJump(Form1->Modelo == Prm1, Prm2);
}

TForm3::Flow TForm3::DoIfReg() {
    CountInstruction();
    const int r = RegIndexNumber(Prm1);
    if (!registerInRange(*this, r)) return Flow::Done;
    ResolveValue(Prm2);
    ResolveValue(Prm3);
    return ConditionalJump(compareRegister(Cmd.back(), registerText(r), Prm2), Prm3);
}

TForm3::Flow TForm3::DoIfRegRange() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, RegIndexOf(Prm1), r)) return Flow::Done;
    for (int k = 2; k <= 4; ++k) Prm(k) = RegValueOf(Prm(k));
    TraceLine += Prm2 + "+" + Prm3 + "," + Prm4;
    if (Prm2.empty()) Prm2 = "0";
    if (Prm3.empty()) Prm3 = "0";
    TraceLine += "," + vstr::intToStr(number(Prm2)) + "," + vstr::intToStr(number(Prm3));
    for (int k = 4; k <= 9; ++k) TraceLine += "," + Prm(k);
    // The row's trace is the whole report: no jumped or not-jumped text.
    return ConditionalJump(inTextRange(registerText(r), Prm2, Prm3), Prm4, false, "", "");
}

TForm3::Flow TForm3::DoGetDir() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, RegValueOf(Prm1), r)) return Flow::Done;
    TraceLine += "," + Prm2;
    const struct {
        const char* word;
        const std::string& exit;
    } directions[] = {
        {"norte", Form1->ExitNorth}, {"sul", Form1->ExitSouth},   {"leste", Form1->ExitEast},
        {"oeste", Form1->ExitWest},  {"entrar", Form1->ExitIn},   {"sair", Form1->ExitOut},
        {"subir", Form1->ExitUp},    {"descer", Form1->ExitDown},
    };
    for (const auto& d : directions) {
        if (Prm2 != d.word || d.exit.empty()) continue;
        at(Form1->Registers, r) = d.exit;
        return Flow::Done;
    }
    TraceLine += W(" <--- direção desconhecida");
    return Flow::Done;
}

TForm3::Flow TForm3::DoIfExit() {
    CountInstruction();
    for (int k = 1; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    TraceLine += Prm1;
    for (int k = 2; k <= 9; ++k) TraceLine += "," + Prm(k);
    const std::string* exit = Cmd == "ifnor"   ? &Form1->ExitNorth
                              : Cmd == "ifsul" ? &Form1->ExitSouth
                              : Cmd == "ifles" ? &Form1->ExitEast
                                               : &Form1->ExitWest;
    if (exit->empty()) return Flow::Done;
    return InlineConditional(1, false);
}

TForm3::Flow TForm3::DoIfModN() {
    // Only the matching mode counts the word; the others do nothing at all.
    if (Form1->Modelo != Cmd.substr(5)) return Flow::Done;
    CountInstruction();
    return InlineConditional(1);
}

TForm3::Flow TForm3::DoIf() {
    CountInstruction();
    const int r = RegIndexNumber(Prm1);
    if (!registerInRange(*this, r)) return Flow::Done;
    for (std::string* p : {&Prm2, &Prm3, &Prm4, &Prm5, &Prm6, &Prm7, &Prm8, &Prm9}) ResolveValue(*p);
    // A test that holds starts the trace text afresh with the instruction it
    // runs: the row below is written only when it stays.
    const Lines& registers = Form1->Registers;
    if (r < static_cast<long long>(registers.size()) &&
        compareRegister(Cmd.back(), registers[static_cast<size_t>(r)], Prm2))
        return InlineConditional(3, false);
    TraceLine += ',';
    TraceLine += Prm2;
    TraceLine += '+';
    TraceLine += Prm3;
    for (const std::string* p : {&Prm4, &Prm5, &Prm6, &Prm7, &Prm8, &Prm9}) {
        TraceLine += ',';
        if (!p->empty()) TraceLine += *p;
    }
    // A register beyond the file raises here, as reading it would.
    registerText(r);
    return Flow::Done;
}

TForm3::Flow TForm3::DoIfRange() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, RegIndexOf(Prm1), r)) return Flow::Done;
    for (int k = 2; k <= 9; ++k) Prm(k) = RegValueOf(Prm(k));
    TraceLine += Prm2 + "+" + Prm3;
    for (int k = 4; k <= 9; ++k) TraceLine += "," + Prm(k);
    if (Prm2.empty()) Prm2 = "0";
    if (Prm3.empty()) Prm3 = "0";
    TraceLine += "," + vstr::intToStr(number(Prm2)) + "," + vstr::intToStr(number(Prm3));
    for (int k = 4; k <= 9; ++k) TraceLine += "," + Prm(k);
    if (!inTextRange(registerText(r), Prm2, Prm3)) return Flow::Done;
    return InlineConditional(4, false);
}
