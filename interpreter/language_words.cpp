// The language of the adventure's texts: a script chooses it with "putlng",
// reads it with "getlng" and writes each text once per language with the
// language tests, of which only the chosen language's stores its text.
#include <iterator>

#include "common/errors.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/register_text.h"
#include "interpreter/words.h"
#include "player/form1.h"

namespace {

constexpr const char* kCodes[] = {"br", "pt", "en", "fr", "es"};

bool knownLanguage(const std::string& code) {
    for (const char* c : kCodes)
        if (code == c) return true;
    return false;
}

// Register parameter: the index form, empty read as "0", the number rule (bad:
// 0); the number goes to the trace before the range test.
bool registerIndex(TForm3& f, const std::string& param, int& r) {
    std::string n = f.RegIndexOf(param);
    if (n.empty()) n = "0";
    r = vstr::toIntDef(n, 0);
    f.TraceLine += vstr::intToStr(r);
    if (r < 0 || r > Form1->RegisterCount) {
        f.TraceLine += W(" <--- registrador fora de faixa");
        return false;
    }
    return true;
}

// The first piece of the text: everything after the register's comma, up to
// and with the closing quote. The line split cut it at every comma; the pieces
// are joined again, and the rest of the line after the ninth parameter follows.
std::string firstPiece(const TForm3& f) {
    const std::string* const parts[] = {&f.Prm2, &f.Prm3, &f.Prm4, &f.Prm5, &f.Prm6, &f.Prm7, &f.Prm8, &f.Prm9};
    // Empty parameters at the end stand for no comma of the line.
    size_t count = std::size(parts);
    if (f.Linha.empty())
        while (count > 1 && parts[count - 1]->empty()) --count;
    std::string text = *parts[0];
    // A quote that opens the text does not close it.
    auto closed = [&text] { return text.find('\'', !text.empty() && text[0] == '\'' ? 1 : 0) != std::string::npos; };
    for (size_t k = 1; k < count && !closed(); ++k) text += "," + *parts[k];
    if (!f.Linha.empty() && !closed()) text += "," + f.Linha;
    return text;
}

// The text between single quotes that starts in first and may run over the
// following script lines. Leaves the line counter on the line that closed it,
// so those lines never run as instructions. With collect false the lines are
// only passed over. Returns the last piece, cut before its quote.
std::string readQuotedText(const std::string& first, std::string* collected) {
    TForm1& f = *Form1;
    std::string piece = first;
    if (!piece.empty() && piece[0] == '\'') piece.erase(0, 1);
    piece = vstr::trim(piece);
    while (piece.find('\'') == std::string::npos) {
        if (collected) {
            // Taken literally, "#" included; the markers are converted as the
            // register instructions do, so that "§" stays one.
            vregtext::append(*collected, vregtext::convertMarkers(std::move(piece), true));
            vregtext::append(*collected, " ");
        }
        ++f.ScriptLine;
        // The end of the script closes the text.
        if (f.ScriptLine >= 0 && f.ScriptLine < static_cast<int>(f.ScriptLines.size()))
            piece = vstr::trim(f.ScriptLines[static_cast<size_t>(f.ScriptLine)]);
        else
            piece = "'";
    }
    piece.resize(piece.find('\''));
    if (collected) vregtext::append(*collected, piece);
    return piece;
}

}  // namespace

void registerLanguageWords(WordTable& t) {
    t.add("putlng", &TForm3::DoPutLang);
    t.add("getlng", &TForm3::DoGetLang);
    for (const char* c : kCodes) {
        t.add(std::string("if") + c + "=", &TForm3::DoIfLang);
        t.add(std::string("if") + c + "+", &TForm3::DoIfLang);
    }
}

TForm3::Flow TForm3::DoPutLang() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    TraceLine += Prm1;
    if (knownLanguage(Prm1))
        Form1->Lang = Prm1;
    else
        TraceLine += W(" <- este idioma não é reconhecido");
    return Flow::Done;
}

TForm3::Flow TForm3::DoGetLang() {
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) return Flow::Done;
    TraceLine += " = " + Form1->Lang;
    at(Form1->Registers, r) = Form1->Lang;
    return Flow::Done;
}

TForm3::Flow TForm3::DoIfLang() {
    // "ifbr=" .. "ifes+": the code sits between "if" and the sign.
    const std::string code = Cmd.substr(2, 2);
    if (Form1->Lang != code) {
        // Another language's text: nothing stored, traced or counted, and its
        // lines are passed over rather than run.
        readQuotedText(firstPiece(*this), nullptr);
        return Flow::Done;
    }
    CountInstruction();
    int r;
    if (!registerIndex(*this, Prm1, r)) {
        readQuotedText(firstPiece(*this), nullptr);
        return Flow::Done;
    }
    std::string text = Cmd.back() == '+' ? at(Form1->Registers, r) : std::string();
    const std::string last = readQuotedText(firstPiece(*this), &text);
    at(Form1->Registers, r) = std::move(text);
    TraceLine += "," + last.substr(0, 5) + "...";
    return Flow::Done;
}
