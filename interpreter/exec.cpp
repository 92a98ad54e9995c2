// Line execution: trimming, the trace text, empty, label and comment lines, the
// bar prefix, the split into instruction word and parameters, the parameter
// references and the dispatch through the word table.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "common/strutil.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "player/form1.h"

namespace {

using vstr::trimInPlace;

// "msg+" and "msg=" take the whole rest of the line as their one parameter.
bool takesWholeText(std::string_view cmd) {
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
    if (k < 1 || k > 9) throwListIndex(k);
    return this->*kPrm[k - 1];
}

namespace {

// A part of a line: where it starts in the line's text, and its length.
struct Slice {
    uint32_t pos = 0, len = 0;
};

// One line as the line entry and the split make of it, found once: the kind of
// line, the trace text's start, the instruction word and its handler, where
// each parameter lies and which are «#n» references (resolved when the line
// runs, as the registers stand then), and what Linha keeps after the split.
// Parameter texts up to this length are kept in the decoded line itself.
constexpr size_t kShortText = 16;

// Sets s to the first n characters of block (n <= N): a copy of a fixed size,
// which the compiler does in place, then a cut, instead of a library call for
// the short texts lines are made of.
template <size_t N>
void assignShort(std::string& s, const char (&block)[N], size_t n) {
    s.assign(block, N);
    s.resize(n);
}

struct LineCode {
    enum class Kind : uint8_t { Empty, Mark, TextBlock, Word };
    struct Param {
        Slice text;             // without the "#" of a reference
        bool reference = false;
        int reg = 0;            // the reference's register number
        char shortText[kShortText] = {};  // the text, when it fits
    };
    Kind kind = Kind::Empty;
    bool clearsCmd = false;     // every line but an empty one clears Cmd
    uint8_t count = 0;          // parameters taken
    uint8_t headLen = 0;        // of head; 0 when the word is too long for it
    // The trace text up to the parameters: the line number's last four
    // characters right-aligned, ": ", and for a word the word and a blank.
    char head[32] = {};
    char word[32] = {};         // the word, when head holds it
    Slice text;                 // the trimmed line, after a bar
    Slice cmd;
    Slice rest;
    Param prm[9];
    TForm3::WordHandler handler = nullptr;
};
constexpr size_t kPrefixLen = 6;

void tracePrefix(int line, char* out) {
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
    std::copy(end - 4, end + 2, out);
}

Slice slice(size_t pos, size_t len) { return {static_cast<uint32_t>(pos), static_cast<uint32_t>(len)}; }

bool blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Parts of a line are counted in 32 bits.
void checkLength(const std::string& line) {
    if (line.size() > UINT32_MAX) throw VError("Out of memory");
}

LineCode decodeLine(std::string_view line, int lineNumber) {
    LineCode c;
    tracePrefix(lineNumber, c.head);
    c.headLen = kPrefixLen;
    size_t b = 0, e = line.size();
    while (e > 0 && blank(line[e - 1])) --e;
    while (b < e && blank(line[b])) ++b;
    c.text = slice(b, 0);
    if (b == e) return c;
    c.clearsCmd = true;
    const char first = line[b];
    if (first == ':' || first == '/' || first == ';') {
        c.kind = LineCode::Kind::Mark;
        c.text = slice(b, e - b);
        return c;
    }
    if (first == '|') {
        // A bar line runs even what would be a label or a comment.
        ++b;
        while (b < e && blank(line[b])) ++b;
        c.text = slice(b, 0);
        if (b == e) return c;
    }
    c.text = slice(b, e - b);
    if (line[b] == '\'') {
        c.kind = LineCode::Kind::TextBlock;
        return c;
    }

    c.kind = LineCode::Kind::Word;
    // Only the blank (32) separates the word; tabs are part of it.
    const std::string_view l = line.substr(b, e - b);
    const size_t wordEnd = l.find(' ');
    size_t pos = wordEnd == std::string_view::npos ? l.size() : wordEnd + 1;
    const std::string_view cmd = l.substr(0, wordEnd);
    c.cmd = slice(b, cmd.size());
    if (kPrefixLen + cmd.size() + 1 <= sizeof c.head) {
        std::copy(cmd.begin(), cmd.end(), c.head + kPrefixLen);
        std::copy(cmd.begin(), cmd.end(), c.word);
        c.head[kPrefixLen + cmd.size()] = ' ';
        c.headLen = static_cast<uint8_t>(kPrefixLen + cmd.size() + 1);
    } else {
        c.headLen = 0;
    }
    const bool whole = takesWholeText(cmd);
    for (; c.count < 9 && pos < l.size(); ++c.count) {
        const size_t comma = whole ? std::string_view::npos : l.find(',', pos);
        const size_t end = comma == std::string_view::npos ? l.size() : comma;
        LineCode::Param& p = c.prm[c.count];
        p.text = slice(b + pos, end - pos);
        if (end > pos && l[pos] == '#') {
            p.reference = true;
            p.reg = vstr::toIntDef(l.substr(pos + 1, end - pos - 1), 0);
            p.text = slice(b + pos + 1, end - pos - 1);
        }
        if (p.text.len <= kShortText) std::copy_n(line.data() + p.text.pos, p.text.len, p.shortText);
        pos = comma == std::string_view::npos ? l.size() : comma + 1;
    }
    // What is left after the ninth parameter stays unused.
    c.rest = slice(b + pos, l.size() - pos);
    c.handler = wordTable().find(cmd);
    return c;
}

// The decoded lines of the running script (Form1->ScriptLines), each kept
// from its second run on, and all forgotten when the lines change. A line
// that runs once (a script read through from top to bottom) is decoded where
// it runs and not kept: keeping it would cost more than it saves.
struct LineCodes {
    bool built = false;
    uint64_t version = 0;
    const std::string* data = nullptr;
    size_t size = 0;
    std::vector<uint32_t> slot;  // per line: 0 not run yet, 1 run once, else 2 + its index in codes
    std::vector<LineCode> codes;
};

LineCodes g_lineCodes;

// The decoded form of line index (in range) of the running script, nullptr
// the first time the line runs. The pointer holds until the next call.
[[gnu::noinline]] const LineCode* scriptCodeSlow(size_t index) {
    LineCodes& cache = g_lineCodes;
    const ScriptLineList& list = Form1->ScriptLines;
    const Lines& lines = list.lines();
    if (!cache.built || cache.version != list.version() || cache.data != lines.data() ||
        cache.size != lines.size()) {
        cache.built = true;
        cache.version = list.version();
        cache.data = lines.data();
        cache.size = lines.size();
        cache.slot.assign(lines.size(), 0);
        cache.codes.clear();
    }
    uint32_t& slot = cache.slot[index];
    if (slot == 0) {
        slot = 1;
        return nullptr;
    }
    if (slot == 1) {
        checkLength(lines[index]);
        cache.codes.push_back(decodeLine(lines[index], static_cast<int>(index)));
        slot = static_cast<uint32_t>(cache.codes.size()) + 1;
    }
    return &cache.codes[slot - 2];
}

// A line kept from an earlier run is found here; anything else on the slow path.
inline const LineCode* scriptCode(size_t index) {
    const LineCodes& cache = g_lineCodes;
    const ScriptLineList& list = Form1->ScriptLines;
    const Lines& lines = list.lines();
    if (cache.built && cache.version == list.version() && cache.data == lines.data() && cache.size == lines.size())
        if (const uint32_t slot = cache.slot[index]; slot >= 2) return &cache.codes[slot - 2];
    return scriptCodeSlow(index);
}

// The running script's line at the counter, when there is one.
const std::string* lineAtCounter() {
    const Lines& lines = Form1->ScriptLines.lines();
    const int i = Form1->ScriptLine;
    return i >= 0 && static_cast<size_t>(i) < lines.size() ? &lines[static_cast<size_t>(i)] : nullptr;
}

// Linha becomes the part s of text (which may be Linha itself).
void setLinha(std::string& linha, const std::string& text, Slice s) {
    if (&linha == &text) {
        linha.resize(static_cast<size_t>(s.pos) + s.len);
        linha.erase(0, s.pos);
    } else {
        linha.assign(text.data() + s.pos, s.len);
    }
}

void clearIfSet(std::string& s) {
    if (!s.empty()) s.clear();
}

// Empties Prm(k + 1) .. Prm9: written out, as this runs for every line.
void clearParamsFrom(TForm3& f, int k) {
    switch (k) {
        case 0: clearIfSet(f.Prm1); [[fallthrough]];
        case 1: clearIfSet(f.Prm2); [[fallthrough]];
        case 2: clearIfSet(f.Prm3); [[fallthrough]];
        case 3: clearIfSet(f.Prm4); [[fallthrough]];
        case 4: clearIfSet(f.Prm5); [[fallthrough]];
        case 5: clearIfSet(f.Prm6); [[fallthrough]];
        case 6: clearIfSet(f.Prm7); [[fallthrough]];
        case 7: clearIfSet(f.Prm8); [[fallthrough]];
        case 8: clearIfSet(f.Prm9); break;
        default: break;
    }
}

// Runs the decoded form of text, which is Linha or the line of the running
// script that Linha stands for. Everything is taken from the decoded line
// before the handler runs: a run nested in the handler may decode other lines.
TForm3::Flow runLine(TForm3& f, const LineCode& c, const std::string& text) {
    using Flow = TForm3::Flow;
    std::string& Linha = f.Linha;
    std::string& TraceLine = f.TraceLine;
    // A word line sets Cmd below.
    if (c.clearsCmd && c.kind != LineCode::Kind::Word) f.Cmd.clear();
    switch (c.kind) {
        case LineCode::Kind::Empty:
            TraceLine.assign(c.head, kPrefixLen);
            Linha.clear();
            return Flow::Done;
        case LineCode::Kind::Mark:
            TraceLine.assign(c.head, kPrefixLen);
            setLinha(Linha, text, c.text);
            TraceLine += Linha;
            if (Linha[0] == ':' && f.Tracing()) {
                TraceLine += " <-";
                TraceLine += f.LabelReferences(Linha);
            }
            return Flow::Done;
        case LineCode::Kind::TextBlock:
            TraceLine.assign(c.head, kPrefixLen);
            setLinha(Linha, text, c.text);
            return f.RunTextBlock();
        case LineCode::Kind::Word:
            break;
    }
    if (c.headLen != 0) {
        assignShort(TraceLine, c.head, c.headLen);
        assignShort(f.Cmd, c.word, c.headLen - kPrefixLen - 1);
    } else {
        TraceLine.assign(c.head, kPrefixLen);
        f.Cmd.assign(text.data() + c.cmd.pos, c.cmd.len);
        TraceLine += f.Cmd;
        TraceLine += ' ';
    }
    int k = 0;
    for (; k < c.count; ++k) {
        std::string& p = f.*kPrm[k];
        const LineCode::Param& q = c.prm[k];
        // The highest register is out of reach here; a bad number is register 0.
        if (q.reference && q.reg >= 0 && q.reg < Form1->RegisterCount)
            p = at(Form1->Registers, q.reg);
        else if (q.text.len <= kShortText)
            assignShort(p, q.shortText, q.text.len);
        else
            p.assign(text.data() + q.text.pos, q.text.len);
    }
    clearParamsFrom(f, k);
    if (c.rest.len == 0)
        Linha.clear();
    else
        setLinha(Linha, text, c.rest);
    const TForm3::WordHandler handler = c.handler;
    if (!handler) return Flow::Done;
    const Flow flow = (f.*handler)();
    return flow == Flow::Redispatch ? f.DispatchWord() : flow;
}

// Runs text (Linha, or a line of the running script that is not kept), decoded here.
[[gnu::noinline]] TForm3::Flow runUnkept(TForm3& f, const std::string& text) {
    checkLength(text);
    const LineCode c = decodeLine(text, Form1->ScriptLine);
    return runLine(f, c, text);
}

}  // namespace

int TForm3::Exec() { return execLines(false); }

int TForm3::ExecScriptLine() { return execLines(true); }

int TForm3::execLines(bool inScript) {
    // Labels are looked up in the lines a floating window handed over with this
    // call only; a run nested in it (during a pause) uses the main script again.
    struct LabelScope {
        TForm3& f;
        const Lines* saved;
        ~LabelScope() { f.activeLabelLines_ = saved; }
    } labelScope{*this, activeLabelLines_};
    activeLabelLines_ = std::exchange(LabelLines, nullptr);
    // Line entry: a goto or a text block that goes on with a further line
    // comes back here within the same call. The line is the running script's
    // own line at the counter (inScript), or Linha: decoded once with the
    // script's lines when it is that line, else decoded here.
    for (;;) {
        const std::string* line = lineAtCounter();
        if (!inScript && line && *line != Linha) line = nullptr;
        // A counter past the script's end stands for an empty line.
        if (inScript && !line) Linha.clear();
        nextInScript_ = false;
        const LineCode* code = line ? scriptCode(static_cast<size_t>(Form1->ScriptLine)) : nullptr;
        const Flow flow = code ? runLine(*this, *code, *line) : runUnkept(*this, line ? *line : Linha);
        if (flow != Flow::NextLine) return 0;
        inScript = std::exchange(nextInScript_, false);
        // A chain of jumps stays inside this call: the exit button and the
        // program's end must still be able to stop it.
        if (vapp::keepResponsive() && (vapp::terminated() || Form1->ScriptLine < 0 ||
                                       Form1->ScriptLine >= static_cast<int>(Form1->ScriptLines.size())))
            return 0;
    }
}

TForm3::Flow TForm3::DispatchWord() {
    // Word dispatch: an inline conditional comes back here with its shifted
    // parameters; the line is not split again. A conditional jump comes back
    // with "goto", found without the table.
    static const WordHandler gotoHandler = wordTable().find("goto");
    for (;;) {
        const WordHandler handler = std::string_view(Cmd) == "goto" ? gotoHandler : wordTable().find(Cmd);
        if (!handler) return Flow::Done;
        const Flow flow = (this->*handler)();
        if (flow != Flow::Redispatch) return flow;
    }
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

void TForm3::resolveRegisterRef(std::string& param) const {
    if (param.empty() || param[0] != '#') return;
    // The highest register is out of reach here; a bad number is register 0.
    const int n = vstr::toIntDef(std::string_view(param).substr(1), 0);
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
    // Most names are empty or of another length: sameText passes them over on the length alone.
    for (long long i = 0; i <= last; ++i)
        if (vstr::sameText(names[static_cast<size_t>(i)], name)) return static_cast<int>(i);
    return -1;
}

std::string TForm3::RegIndexOf(const std::string& text) const {
    if (text.empty() || text[0] != '$') return text;
    const std::string_view name = referenceName(text);
    const int i = nameIndex(name);
    return i < 0 ? std::string(name) : vstr::intToStr(i);
}

int TForm3::RegIndexNumber(const std::string& text) const {
    if (text.empty() || text[0] != '$') return vstr::toIntDef(text, 0);
    const std::string_view name = referenceName(text);
    const int i = nameIndex(name);
    return i < 0 ? vstr::toIntDef(name, 0) : i;
}

std::string TForm3::RegValueOf(const std::string& text) const {
    if (text.empty() || text[0] != '$') return text;
    const std::string_view name = referenceName(text);
    const int i = nameIndex(name);
    return i < 0 ? std::string(name) : at(Form1->Registers, i);
}
