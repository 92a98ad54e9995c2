// Register instructions: set, copy and exchange blocks of registers, append,
// trim, quoted texts of several lines, whole-number arithmetic that wraps at 32
// bits, decimal division and random additions. Registers hold texts: a value is
// read by the number rule (a bad number is 0) and written back in decimal.
#include <cmath>
#include <cstdint>

#include "common/errors.h"
#include "common/random.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/register_text.h"
#include "interpreter/words.h"
#include "player/form1.h"

namespace {

constexpr std::string_view kOutOfRange = " <--- registrador fora de faixa";

bool inRange(long long r) { return r >= 0 && r <= Form1->RegisterCount; }

// Register index rule: the index form of a name, empty or bad as 0; the index is
// appended to the trace text, and the range message when it names no register.
bool registerIndex(TForm3& f, const std::string& param, int& r) {
    r = f.RegIndexNumber(param);
    vstr::appendInt(f.TraceLine, r);
    if (inRange(r)) return true;
    f.TraceLine += kOutOfRange;
    return false;
}

std::string& reg(long long r) { return at(Form1->Registers, r); }

// 32-bit wrap-around without signed overflow.
int wrapAdd(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
int wrapSub(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)); }
int wrapMul(int a, int b) { return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)); }

// "dup"/"copy" and "swap"/"trocar": both first registers and the whole of both
// ranges must be registers; otherwise nothing changes.
bool registerRanges(TForm3& f, const std::string& p1, const std::string& p2, long long count, int& r1, int& r2) {
    r1 = vstr::toIntDef(f.RegIndexOf(p1), 0);
    r2 = vstr::toIntDef(f.RegIndexOf(p2), 0);
    f.TraceLine += vstr::intToStr(r1) + "," + vstr::intToStr(r2);
    if (!inRange(r1) || (count > 0 && !inRange(r1 + count - 1))) {
        f.TraceLine += " <--- registrador 1 fora de faixa";
        return false;
    }
    if (!inRange(r2) || (count > 0 && !inRange(r2 + count - 1))) {
        f.TraceLine += " <--- registrador 2 fora de faixa";
        return false;
    }
    if (count > 0) {
        // A register file shorter than the register count fails before anything changes.
        reg(r1 + count - 1);
        reg(r2 + count - 1);
    }
    return true;
}

}  // namespace

void registerRegisterWords(WordTable& t) {
    t.add("reg=", &TForm3::DoRegSet);
    t.add("dup", &TForm3::DoRegCopy);
    t.add("copy", &TForm3::DoRegCopy);
    t.add("swap", &TForm3::DoRegSwap);
    t.add("trocar", &TForm3::DoRegSwap);
    t.add("reg$", &TForm3::DoRegAppend);
    t.add("concat", &TForm3::DoRegAppend);
    t.add("trim", &TForm3::DoRegTrim);
    t.add("regtxt=", &TForm3::DoRegText);
    t.add("regtxt+", &TForm3::DoRegText);
    for (const char* w : {"reg+", "reg-", "inc", "dec", "reg*", "reg/"}) t.add(w, &TForm3::DoRegArith);
    t.add("reg:", &TForm3::DoRegDecimal);
    t.add("reg?", &TForm3::DoRegRandom);
}

TForm3::Flow TForm3::DoRegSet() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    Prm2 = RegValueOf(Prm2);
    TraceLine += ",";
    TraceLine += Prm2;
    vregtext::checkSize(Prm2.size());
    reg(r) = Prm2;
    return Flow::Done;
}

TForm3::Flow TForm3::DoRegCopy() {
    CountInstruction();
    const int count = vstr::toIntDef(RegValueOf(Prm3), 1);
    int r1, r2;
    if (!registerRanges(*this, Prm1, Prm2, count, r1, r2)) return Flow::Done;
    // In order, one by one: a target range above an overlapping source repeats
    // the source's first text.
    for (long long i = 0; i < count; ++i) reg(r1 + i) = reg(r2 + i);
    return Flow::Done;
}

TForm3::Flow TForm3::DoRegSwap() {
    CountInstruction();
    // The count is a plain number here: no register name.
    const int count = vstr::toIntDef(Prm3, 1);
    int r1, r2;
    if (!registerRanges(*this, Prm1, Prm2, count, r1, r2)) return Flow::Done;
    for (long long i = 0; i < count; ++i) reg(r1 + i).swap(reg(r2 + i));
    return Flow::Done;
}

TForm3::Flow TForm3::DoRegAppend() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    Prm2 = vregtext::convertMarkers(RegValueOf(Prm2), true);
    TraceLine += ',';
    TraceLine += Prm2;
    vregtext::append(reg(r), Prm2);
    return Flow::Done;
}

TForm3::Flow TForm3::DoRegTrim() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    std::string& text = reg(r);
    text = vstr::trim(text);
    return Flow::Done;
}

TForm3::Flow TForm3::DoRegText() {
    CountInstruction();
    int r;
    const bool valid = registerIndex(*this, Prm1, r);
    std::string piece = RegValueOf(Prm2);
    if (!piece.empty() && piece[0] == '\'') piece.erase(0, 1);
    piece = vstr::trim(piece);
    std::string text = valid && Cmd == "regtxt+" ? reg(r) : std::string();

    // The text's lines are taken out of the running script even when the
    // register is out of range: they are never run as instructions.
    const Lines& lines = Form1->ScriptLines;
    while (piece.find('\'') == std::string::npos) {
        if (!piece.empty() && piece[0] == '#') {
            const auto n = vstr::tryToInt(std::string_view(piece).substr(1));
            piece = n && inRange(*n) && *n < static_cast<long long>(Form1->Registers.size()) ? reg(*n) : std::string();
        }
        vregtext::append(text, vregtext::convertMarkers(std::move(piece), false));
        vregtext::append(text, " ");
        const int next = ++Form1->ScriptLine;
        // The end of the script closes the text.
        piece = next >= 0 && next < static_cast<int>(lines.size()) ? vstr::trim(lines[static_cast<size_t>(next)])
                                                                   : std::string("'");
    }
    piece.resize(piece.find('\''));
    vregtext::append(text, piece);
    if (!valid) return Flow::Done;
    reg(r) = std::move(text);
    TraceLine += ',';
    TraceLine += piece.substr(0, 5) + "...";
    return Flow::Done;
}

TForm3::Flow TForm3::DoRegArith() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    std::string& text = reg(r);
    const int value = vstr::toIntDef(text, 0);
    int result;
    const std::string_view word = Cmd;
    if (word == "inc") {
        result = wrapAdd(value, 1);
    } else if (word == "dec") {
        result = wrapSub(value, 1);
    } else {
        const char op = Cmd[3];
        const int operand = vstr::toIntDef(RegValueOf(Prm2), op == '*' || op == '/' ? 1 : 0);
        TraceLine += ",";
        TraceLine += vstr::intToStr(operand);
        switch (op) {
            case '+': result = wrapAdd(value, operand); break;
            case '-': result = wrapSub(value, operand); break;
            case '*': result = wrapMul(value, operand); break;
            // Truncated toward zero; the smallest number divided by -1 wraps to
            // itself. There is no quotient by 0: the register keeps its text.
            default:
                if (operand == 0) return Flow::Done;
                result = checkedDiv(value, operand);
                break;
        }
    }
    text.clear();
    vstr::appendInt(text, result);
    return Flow::Done;
}

TForm3::Flow TForm3::DoRegDecimal() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    std::string& text = reg(r);
    const double divisor = vstr::tryToFloat(RegValueOf(Prm2)).value_or(1.0);
    TraceLine += ',';
    TraceLine += vstr::floatToStr(divisor);
    // There is no quotient by 0: the register keeps its text.
    if (divisor == 0) return Flow::Done;
    const double quotient = vstr::toIntDef(text, 0) / divisor;
    if (!std::isfinite(quotient)) throw EOverflow();
    text = vstr::floatToStr(quotient);
    return Flow::Done;
}

TForm3::Flow TForm3::DoRegRandom() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    std::string& text = reg(r);
    const int operand = vstr::toIntDef(RegValueOf(Prm2), 0);
    TraceLine += ',';
    TraceLine += vstr::intToStr(operand);
    // One draw per instruction; a negative operand gives no range and adds 0.
    const std::uint32_t range = operand >= 0 ? static_cast<std::uint32_t>(operand) + 1u : 0u;
    const auto added = static_cast<int>(vrandom::drawUnsigned(range));
    text = vstr::intToStr(wrapAdd(vstr::toIntDef(text, 0), added));
    return Flow::Done;
}
