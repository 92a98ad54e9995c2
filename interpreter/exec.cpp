// Line execution: trimming, the trace text, empty, label and comment lines, the
// bar prefix, the split into instruction word and parameters, the parameter
// references and the dispatch through the word table.
#include <charconv>
#include <utility>

#include "common/errors.h"
#include "common/strutil.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"

namespace {

using vstr::trimInPlace;

// "msg+" and "msg=" take the whole rest of the line as their one parameter.
bool takesWholeText(const std::string& cmd) {
    return cmd.size() == 4 && cmd.compare(0, 3, "msg") == 0 && (cmd[3] == '+' || cmd[3] == '=');
}

constexpr std::string TForm3::* kPrm[9] = {&TForm3::Prm1, &TForm3::Prm2, &TForm3::Prm3,
                                            &TForm3::Prm4, &TForm3::Prm5, &TForm3::Prm6,
                                            &TForm3::Prm7, &TForm3::Prm8, &TForm3::Prm9};

}  // namespace

const WordTable& wordTable() {
    // The families in the order their words are compared; a word listed twice
    // runs its first listing, and "goto" is the last word compared.
    static const WordTable table = [] {
        WordTable t;
        registerFlowWords(t);
        registerConditionalWords(t);
        registerRegisterWords(t);
        registerObjectWords(t);
        registerSettingsWords(t);
        registerStateWords(t);
        registerPanelWords(t);
        registerLanguageWords(t);
        registerKelbrixWords(t);
        registerTextWords(t);
        registerPictureWords(t);
        registerExitWords(t);
        registerObjDisplayWords(t);
        registerInputWords(t);
        registerLayoutWords(t);
        registerEffectsWords(t);
        registerFilterWords(t);
        registerSoundWords(t);
        registerFloatWords(t);
        registerSnapshotWords(t);
        registerRefreshWords(t);
        registerTimeWords(t);
        registerShapeWords(t);
        registerDrawingWords(t);
        registerDownloadWords(t);
        registerWaitWords(t);
        registerViewerWords(t);
        registerMapWords(t);
        registerNetWords(t);
        registerMultiplayerWords(t);
        registerMessageBarWords(t);
        registerGotoWord(t);
        return t;
    }();
    return table;
}

std::string& TForm3::Prm(int k) {
    if (k < 1 || k > 9) throw EListError("List index out of bounds (" + std::to_string(k) + ")");
    return this->*kPrm[k - 1];
}

int TForm3::Exec() {
    // Labels are looked up in the lines a floating window handed over with this
    // call only; a run nested in it (during a pause) uses the main script again.
    struct LabelScope {
        TForm3& f;
        const Lines* saved;
        ~LabelScope() { f.activeLabelLines_ = saved; }
    } labelScope{*this, activeLabelLines_};
    activeLabelLines_ = std::exchange(LabelLines, nullptr);
    // Line entry: a goto or a text block that goes on with a further line
    // comes back here within the same call.
    for (;;) {
        trimInPlace(Linha);
        beginTrace(Form1->ScriptLine);
        if (Linha.empty()) return 0;
        Cmd.clear();

        const char first = Linha[0];
        if (first == ':' || first == '/' || first == ';') {
            TraceLine += Linha;
            if (first == ':' && Tracing()) {
                TraceLine += " <-";
                TraceLine += LabelReferences(Linha);
            }
            return 0;
        }
        if (first == '|') {
            // A bar line runs even what would be a label or a comment.
            Linha.erase(0, 1);
            trimInPlace(Linha);
            if (Linha.empty()) return 0;
        }

        Flow flow;
        if (Linha[0] == '\'') {
            flow = RunTextBlock();
        } else {
            splitLine();
            flow = DispatchWord();
        }
        if (flow != Flow::NextLine) return 0;
        // A chain of jumps stays inside this call: the exit button and the
        // program's end must still be able to stop it.
        if (vapp::keepResponsive() && (vapp::terminated() || Form1->ScriptLine < 0 ||
                                       Form1->ScriptLine >= static_cast<int>(Form1->ScriptLines.size())))
            return 0;
    }
}

TForm3::Flow TForm3::DispatchWord() {
    // Word dispatch: an inline conditional comes back here with its shifted
    // parameters; the line is not split again.
    const WordTable& table = wordTable();
    for (;;) {
        const WordHandler handler = table.find(Cmd);
        if (!handler) return Flow::Done;
        const Flow flow = (this->*handler)();
        if (flow != Flow::Redispatch) return flow;
    }
}

void TForm3::beginTrace(int line) {
    // The last four characters of the line number right-aligned in five.
    char buf[24];
    char* const end = buf + 16;
    char* p = end;
    unsigned long long v = line < 0 ? 0ull - static_cast<unsigned long long>(line) : static_cast<unsigned long long>(line);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (line < 0) *--p = '-';
    while (end - p < 4) *--p = ' ';
    end[0] = ':';
    end[1] = ' ';
    TraceLine.assign(end - 4, 6);
}

void TForm3::splitLine() {
    // Only the blank (32) separates the word; tabs are part of it.
    const size_t blank = Linha.find(' ');
    size_t pos;
    if (blank == std::string::npos) {
        Cmd = Linha;
        pos = Linha.size();
    } else {
        Cmd.assign(Linha, 0, blank);
        pos = blank + 1;
    }
    TraceLine += Cmd;
    TraceLine += ' ';
    for (auto member : kPrm) (this->*member).clear();
    for (int k = 0; k < 9 && pos < Linha.size(); ++k) takeParam(pos, this->*kPrm[k]);
    // What is left after the ninth parameter stays unused.
    Linha.erase(0, pos);
}

void TForm3::takeParam(size_t& pos, std::string& out) {
    if (pos >= Linha.size()) {
        out.clear();
        return;
    }
    size_t comma = std::string::npos;
    if (!takesWholeText(Cmd)) comma = Linha.find(',', pos);
    if (comma == std::string::npos) {
        out.assign(Linha, pos, std::string::npos);
        pos = Linha.size();
    } else {
        out.assign(Linha, pos, comma - pos);
        pos = comma + 1;
    }
    resolveRegisterRef(out);
}

namespace {

// The number rule for a register reference; plain decimal digits, by far the
// most common form, are read without the general routine.
int referenceNumber(std::string_view digits) {
    if (!digits.empty() && digits.size() <= 9) {
        int n = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return vstr::toIntDef(digits, 0);
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return vstr::toIntDef(digits, 0);
}

}  // namespace

void TForm3::resolveRegisterRef(std::string& param) const {
    if (param.empty() || param[0] != '#') return;
    // The highest register is out of reach here; a bad number is register 0.
    const int n = referenceNumber(std::string_view(param).substr(1));
    if (n >= 0 && n < Form1->RegisterCount)
        param = at(Form1->Registers, n);
    else
        param.erase(0, 1);
}

std::string TForm3::NextParam() {
    std::string param;
    size_t pos = 0;
    takeParam(pos, param);
    Linha.erase(0, pos);
    return param;
}

std::string_view TForm3::referenceName(const std::string& text) {
    std::string_view name(text);
    name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
    return name;
}

int TForm3::nameIndex(std::string_view name) const {
    const Lines& names = Form1->RegisterNames;
    const long long last = std::min<long long>(Form1->RegisterCount, static_cast<long long>(names.size()) - 1);
    for (long long i = 0; i <= last; ++i)
        if (names[static_cast<size_t>(i)] == name) return static_cast<int>(i);
    return -1;
}

std::string TForm3::RegIndexOf(const std::string& text) const {
    if (text.empty() || text[0] != '$') return text;
    const std::string_view name = referenceName(text);
    const int i = nameIndex(name);
    return i < 0 ? std::string(name) : vstr::intToStr(i);
}

std::string TForm3::RegValueOf(const std::string& text) const {
    if (text.empty() || text[0] != '$') return text;
    const std::string_view name = referenceName(text);
    const int i = nameIndex(name);
    return i < 0 ? std::string(name) : at(Form1->Registers, i);
}
