// Registers and conditions of the graphic mode: the adventure's registers,
// shared with the main interpreter. Every register index is checked.
#include <cstdint>

#include "common/errors.h"
#include "common/random.h"
#include "common/strutil.h"
#include "graphic/gm_words.h"
#include "interpreter/form3.h"
#include "player/form1.h"

using Flow = TForm17::Flow;

namespace {

// Gives a reference into the shared list, so writing through it changes the register for the main
// interpreter as well.
std::string& reg(int r) { return at(Form1->Registers, r); }
// Registers hold text; content that is not a whole number counts as 0 in arithmetic.
int regValue(int r) { return vstr::toIntDef(reg(r), 0); }
// Sums, differences and products wrap around at 32 bits.
int wrap(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }
// A quote is what ends the text that DoRegText collects.
bool textContainsQuote(const std::string& s) { return s.find('\'') != std::string::npos; }

}  // namespace

// Turns a parameter into a register index under one rule for most register words: above
// RegisterCount gives -1 and the word does nothing, while a negative index goes to throwListIndex.
// RegisterCount itself is allowed: with a count of 500, 500 is returned and 501 gives -1.
int TForm17::regOf(const std::string& p) const {
    // Only a "$" name needs the look-up (and its copy).
    const int r = !p.empty() && p[0] == '$' ? NumEF(Form3->RegIndexOf(p), "0", 0) : NumEF(p, "0", 0);
    if (r > Form1->RegisterCount) return -1;
    if (r < 0) throwListIndex(r);
    return r;
}

// Does not move the script itself. It rewrites the current line as a "goto" with the label as its
// first parameter and asks for that line to be dispatched again.
Flow TForm17::jumpTo(const std::string& label) {
    LineWord = "goto";
    Param[0] = label;
    return Flow::Redispatch;
}

// Makes the rest of an "if" line the current line. For "if=" with the parameters 5, 10, "reg=", 7,
// hello and wordParam 2, LineWord becomes "reg=" and the parameters become 7 and hello.
Flow TForm17::inlineWord(int wordParam) {
    // The word and the parameters after it move down to p1 ...; the rest empties.
    LineWord = Form3->RegValueOf(Param[static_cast<size_t>(wordParam)]);
    size_t to = 0;
    // The target index stays below the source index, so no parameter is overwritten before it has
    // been moved.
    for (size_t from = static_cast<size_t>(wordParam) + 1; from < Param.size(); ++from, ++to)
        Param[to] = std::move(Param[from]);
    // A moved-from string has no defined content, so the places left over are emptied explicitly.
    for (; to < Param.size(); ++to) Param[to].clear();
    // Without a word after the condition there is nothing to dispatch.
    if (LineWord.empty()) return Flow::Done;
    return Flow::Redispatch;
}

// An unknown second parameter leaves the register unchanged.
Flow TForm17::DoParam() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    const std::string p2 = Form3->RegValueOf(Param[1]);
    if (p2 == "prm")
        reg(r) = Form1->Prm;
    else if (p2 == "prx")
        reg(r) = Form1->Prx;
    else if (p2 == "pry")
        reg(r) = Form1->Pry;
    return Flow::Done;
}

Flow TForm17::DoRegSet() {
    const int r = regOf(Param[0]);
    if (r >= 0) reg(r) = Form3->RegValueOf(Param[1]);
    return Flow::Done;
}

Flow TForm17::DoRegCopy() {
    int t = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    int s = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const int n = NumEF(Form3->RegValueOf(Param[2]), "1", 1);
    // Only the starting indices are tested here; a run that goes on past the end meets the index
    // check in reg().
    if (t > Form1->RegisterCount || s > Form1->RegisterCount || n <= 0) return Flow::Done;
    // Copies upwards one register at a time, so overlapping ranges repeat: from 1 to 2 with a
    // count of 3, registers 2, 3 and 4 all get the text of register 1.
    for (int i = 0; i < n; ++i, ++t, ++s) reg(t) = std::string(reg(s));
    return Flow::Done;
}

Flow TForm17::DoRegSwap() {
    int a = NumEF(Form3->RegValueOf(Param[0]), "0", 0);
    int b = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    const int n = NumEF(Form3->RegValueOf(Param[2]), "1", 1);
    if (a > Form1->RegisterCount || b > Form1->RegisterCount || n <= 0) return Flow::Done;
    // With overlapping ranges the swaps build on each other: a = 1, b = 2 and a count of 2 turn x,
    // y, z into y, z, x.
    for (int i = 0; i < n; ++i, ++a, ++b) std::swap(reg(a), reg(b));
    return Flow::Done;
}

Flow TForm17::DoRegAppend() {
    const int r = NumNoF(Form3->RegIndexOf(Param[0]), "0");
    if (r > Form1->RegisterCount) return Flow::Done;
    // Joins text and never adds numbers: "1" followed by "2" gives "12".
    reg(r) += ReplaceMarkChars('^', ReplaceMarkChars('~', Form3->RegValueOf(Param[1])));
    return Flow::Done;
}

Flow TForm17::DoRegTrim() {
    const int r = regOf(Param[0]);
    if (r >= 0) reg(r) = vstr::trim(reg(r));
    return Flow::Done;
}

// Collects text over several script lines up to a closing quote. "Hello" on the first line and
// "world'" on the next give "Hello world".
Flow TForm17::DoRegText() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    std::string p2 = Form3->RegValueOf(Param[1]);
    // The opening quote has to go first, or the loop would take it for the closing one.
    if (!p2.empty() && p2[0] == '\'') p2.erase(0, 1);
    // The register is not written until the end, so a "#" line naming this same register still
    // reads its old text.
    std::string acc = LineWord == "regtxt+" ? reg(r) : std::string();
    std::string t = vstr::trim(p2);
    while (!textContainsQuote(t)) {
        // A line of the form "#12" stands for the content of register 12; a bad or out-of-range
        // number gives empty text. A quote inside that content does not end the collection,
        // because the test sees only script lines.
        if (!t.empty() && t[0] == '#') {
            const auto n = vstr::tryToInt(std::string_view(t).substr(1));
            t = n && *n >= 0 && *n < static_cast<int>(Form1->Registers.size()) && *n <= Form1->RegisterCount
                    ? reg(*n)
                    : std::string();
        }
        acc += ReplaceMarkChars('^', ReplaceMarkChars('~', t));
        acc += ' ';
        // Advancing the script's own line index keeps the collected lines from being run as
        // commands later.
        ++LineIndex;
        // Running out of lines acts as a closing quote, so a text without one ends with the
        // script.
        t = LineIndex >= 0 && LineIndex < static_cast<int>(Lines.size())
                ? vstr::trim(Lines[static_cast<size_t>(LineIndex)])
                : std::string("'");
    }
    // What stands before the quote still belongs to the text; what follows it on that line is
    // dropped.
    reg(r) = acc + t.substr(0, t.find('\''));
    return Flow::Done;
}

Flow TForm17::DoRegSub() {
    const int r = regOf(Param[0]);
    // The difference is formed in 64 bits and then wrapped: -2147483648 minus 1 gives 2147483647.
    if (r >= 0) reg(r) = vstr::intToStr(wrap(std::int64_t{regValue(r)} - NumEF(Form3->RegValueOf(Param[1]), "0", 0)));
    return Flow::Done;
}

Flow TForm17::DoRegDec() {
    const int r = regOf(Param[0]);
    // A register without a number counts as 0 and so becomes -1.
    if (r >= 0) reg(r) = vstr::intToStr(wrap(std::int64_t{regValue(r)} - 1));
    return Flow::Done;
}

Flow TForm17::DoRegAdd() {
    const int r = regOf(Param[0]);
    if (r >= 0) reg(r) = vstr::intToStr(wrap(std::int64_t{regValue(r)} + NumEF(Form3->RegValueOf(Param[1]), "0", 0)));
    return Flow::Done;
}

Flow TForm17::DoRegInc() {
    const int r = regOf(Param[0]);
    if (r >= 0) reg(r) = vstr::intToStr(wrap(std::int64_t{regValue(r)} + 1));
    return Flow::Done;
}

Flow TForm17::DoRegMul() {
    const int r = regOf(Param[0]);
    // Two 32-bit factors always fit in 64 bits before wrapping; 65536 * 65536 gives 0.
    if (r >= 0) reg(r) = vstr::intToStr(wrap(std::int64_t{regValue(r)} * NumEF(Form3->RegValueOf(Param[1]), "1", 1)));
    return Flow::Done;
}

// Keeps the fraction: 7 divided by 2 gives 3.5. DoRegInt is the word for whole results.
Flow TForm17::DoRegDiv() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    const int n = NumEF(Form3->RegValueOf(Param[1]), "1", 1);
    // Floating-point division by zero would not fail by itself but give an infinity, so the error
    // is raised here.
    if (n == 0) throw EDivByZero();
    reg(r) = vstr::floatToStr(static_cast<double>(regValue(r)) / n);
    return Flow::Done;
}

Flow TForm17::DoRegInt() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    const int n = NumEF(Form3->RegValueOf(Param[1]), "1", 1);
    // Plain int division is undefined for a zero divisor and for -2147483648 / -1, so it goes
    // through checkedDiv.
    reg(r) = vstr::intToStr(checkedDiv(regValue(r), n));
    return Flow::Done;
}

// Adds the drawn number to what the register holds instead of replacing it, so a script that wants
// the bare number must set the register to 0 first.
Flow TForm17::DoRegRand() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    const int n = NumEF(Form3->RegValueOf(Param[1]), "0", 0);
    // A negative range draws nothing: the register is only made a number.
    const std::int64_t x = n < 0 ? 0 : vrandom::drawUnsigned(static_cast<std::uint32_t>(n) + 1u);
    reg(r) = vstr::intToStr(wrap(std::int64_t{regValue(r)} + x));
    return Flow::Done;
}

Flow TForm17::DoIfMode() {
    const int n = NumNoF(Form3->RegValueOf(Param[0]), "1");
    const std::string label = Form3->RegValueOf(Param[1]);
    // The comparison is with the mode's number; on a difference the script goes on with the next
    // line.
    if (n == ModeNumber) return jumpTo(label);
    return Flow::Done;
}

// Compares text, not numbers: "5" and "05" are different.
Flow TForm17::DoIfRegEq() {
    const int r = regOf(Param[0]);
    if (r >= 0 && reg(r) == Form3->RegValueOf(Param[1])) return jumpTo(Form3->RegValueOf(Param[2]));
    return Flow::Done;
}

// A register index above the count jumps neither here nor in DoIfRegEq, so the two are not exact
// opposites.
Flow TForm17::DoIfRegNe() {
    const int r = regOf(Param[0]);
    if (r >= 0 && reg(r) != Form3->RegValueOf(Param[1])) return jumpTo(Form3->RegValueOf(Param[2]));
    return Flow::Done;
}

// Compares as numbers, with non-numeric register content counting as 0.
Flow TForm17::DoIfRegGt() {
    const int r = regOf(Param[0]);
    if (r >= 0 && regValue(r) > NumEF(Form3->RegValueOf(Param[1]), "0", 0))
        return jumpTo(Form3->RegValueOf(Param[2]));
    return Flow::Done;
}

Flow TForm17::DoIfRegLt() {
    const int r = regOf(Param[0]);
    if (r >= 0 && regValue(r) < NumEF(Form3->RegValueOf(Param[1]), "0", 0))
        return jumpTo(Form3->RegValueOf(Param[2]));
    return Flow::Done;
}

// Same test as DoIfRegEq, but a match runs the word written on the same line instead of jumping to
// a label.
Flow TForm17::DoIfEq() {
    const int r = regOf(Param[0]);
    if (r >= 0 && reg(r) == Form3->RegValueOf(Param[1])) return inlineWord(2);
    return Flow::Done;
}

Flow TForm17::DoIfNe() {
    const int r = regOf(Param[0]);
    if (r >= 0 && reg(r) != Form3->RegValueOf(Param[1])) return inlineWord(2);
    return Flow::Done;
}

Flow TForm17::DoIfGt() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    // Unlike in DoIfRegGt, no fallback value is given for text that is not a number.
    if (vstr::toInt(reg(r)) > vstr::toInt(Form3->RegValueOf(Param[1]))) return inlineWord(2);
    return Flow::Done;
}

Flow TForm17::DoIfLt() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    if (vstr::toInt(reg(r)) < vstr::toInt(Form3->RegValueOf(Param[1]))) return inlineWord(2);
    return Flow::Done;
}

Flow TForm17::DoIfRange() {
    const int r = regOf(Param[0]);
    if (r < 0) return Flow::Done;
    // An empty bound is replaced by "0", not taken as open.
    const std::string lo = Param[1].empty() ? std::string("0") : Form3->RegValueOf(Param[1]);
    const std::string hi = Param[2].empty() ? std::string("0") : Form3->RegValueOf(Param[2]);
    const std::string& v = reg(r);
    // Both bounds are included, and the order is that of text: "10" lies between "1" and "2", but
    // "5" does not lie between "1" and "10".
    if (lo.compare(v) <= 0 && v.compare(hi) <= 0) return inlineWord(3);
    return Flow::Done;
}

Flow TForm17::DoDefReg() {
    const int n = NumEF(Param[0], "0", 0);
    // Without a name, the number as written is used: 7 gives "reg7", and an empty number gives
    // "reg0".
    const std::string name = Param[1].empty() ? "reg" + (Param[0].empty() ? std::string("0") : Param[0]) : Param[1];
    at(Form1->RegisterNames, n) = name;
    return Flow::Done;
}

// Ties each script word to its method; several words may share one. DoRegText reads LineWord to
// tell "regtxt+" from "regtxt=", so a further spelling that appends has to be added there too.
void registerGmRegisterWords(GmWordTable& t) {
    t.add("param=", &TForm17::DoParam);
    t.add("reg=", &TForm17::DoRegSet);
    t.add("dup", &TForm17::DoRegCopy);
    t.add("copy", &TForm17::DoRegCopy);
    t.add("swap", &TForm17::DoRegSwap);
    t.add("trocar", &TForm17::DoRegSwap);
    t.add("reg$", &TForm17::DoRegAppend);
    t.add("concat", &TForm17::DoRegAppend);
    t.add("trim", &TForm17::DoRegTrim);
    t.add("regtxt=", &TForm17::DoRegText);
    t.add("regtxt+", &TForm17::DoRegText);
    t.add("reg-", &TForm17::DoRegSub);
    t.add("sub", &TForm17::DoRegSub);
    t.add("dec", &TForm17::DoRegDec);
    t.add("reg+", &TForm17::DoRegAdd);
    t.add("add", &TForm17::DoRegAdd);
    t.add("inc", &TForm17::DoRegInc);
    t.add("reg*", &TForm17::DoRegMul);
    t.add("mul", &TForm17::DoRegMul);
    t.add("reg:", &TForm17::DoRegDiv);
    t.add("div", &TForm17::DoRegDiv);
    t.add("reg/", &TForm17::DoRegInt);
    t.add("int", &TForm17::DoRegInt);
    t.add("reg?", &TForm17::DoRegRand);
    t.add("rand", &TForm17::DoRegRand);
    t.add("ifmodo=", &TForm17::DoIfMode);
    t.add("ifmodelo=", &TForm17::DoIfMode);
    t.add("ifreg=", &TForm17::DoIfRegEq);
    t.add("ifreg#", &TForm17::DoIfRegNe);
    t.add("ifreg>", &TForm17::DoIfRegGt);
    t.add("ifreg<", &TForm17::DoIfRegLt);
    t.add("if=", &TForm17::DoIfEq);
    t.add("if#", &TForm17::DoIfNe);
    t.add("if>", &TForm17::DoIfGt);
    t.add("if<", &TForm17::DoIfLt);
    t.add("if~", &TForm17::DoIfRange);
    for (const char* w : {"defreg", "defreg=", "regnome=", "regname="}) t.add(w, &TForm17::DoDefReg);
}
