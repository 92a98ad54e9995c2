// Labels of the running script, the trace output and the usage statistics.
// Tracing is switched off from start-up: the trace texts are built and handed
// on, but nothing is shown, counted or written while Form1->TraceOff holds. A
// label line's list of references costs a pass over the whole script, so it is
// built only when someone takes the trace.
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "interpreter/form4.h"
#include "player/form1.h"

namespace {

// Where each label of the running script first occurs, built when a jump finds
// the lines changed since the last build (a new version, buffer or length).
struct LabelIndex {
    bool built = false;
    uint64_t version = 0;
    const std::string* data = nullptr;
    size_t size = 0;
    std::unordered_map<std::string, int, vstr::TextHash, std::equal_to<>> first;  // name without ":" -> line
    // The last names looked up, by their length and end letters: a loop jumps
    // to the same few labels over and over.
    struct Recent {
        std::string name;
        int line = -1;
        bool set = false;
    };
    Recent recent[16];
};

size_t recentSlot(std::string_view name) {
    if (name.empty()) return 0;
    return (name.size() * 7 + static_cast<unsigned char>(name.front()) * 3u + static_cast<unsigned char>(name.back())) &
           15u;
}

std::string_view trimmedView(std::string_view l) {
    while (!l.empty() && static_cast<unsigned char>(l.front()) <= ' ') l.remove_prefix(1);
    while (!l.empty() && static_cast<unsigned char>(l.back()) <= ' ') l.remove_suffix(1);
    return l;
}

LabelIndex& labelIndexOf(const ScriptLineList& list) {
    static LabelIndex index;
    const Lines& lines = list;
    if (index.built && index.version == list.version() && index.data == lines.data() && index.size == lines.size())
        return index;
    index.first.clear();
    for (auto& r : index.recent) r.set = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view l = trimmedView(lines[i]);
        if (l.empty() || l[0] != ':') continue;
        // The first occurrence is the one a jump finds.
        index.first.emplace(std::string(l.substr(1)), static_cast<int>(i));
    }
    index.built = true;
    index.version = list.version();
    index.data = lines.data();
    index.size = lines.size();
    return index;
}

}  // namespace

int TForm3::FindLabel(const std::string& name) const {
    LabelIndex& index = labelIndexOf(Form1->ScriptLines);
    LabelIndex::Recent& recent = index.recent[recentSlot(name)];
    if (recent.set && vstr::sameText(recent.name, name)) return recent.line;
    const auto it = index.first.find(std::string_view(name));
    recent.name = name;
    recent.line = it == index.first.end() ? -1 : it->second;
    recent.set = true;
    return recent.line;
}

bool TForm3::Tracing() const { return TraceSink || (Form1 && !Form1->TraceOff); }

std::string TForm3::ListLabels() const {
    std::string result;
    const Lines& lines = Form1->ScriptLines;
    for (const std::string& line : lines) {
        const std::string l = vstr::trim(line);
        // A label holding a blank is a valid target but is not listed.
        if (!l.empty() && l[0] == ':' && l.find(' ') == std::string::npos) {
            result += l;
            result += ' ';
        }
    }
    return result.empty() ? W("Este script não tem labels!") : result;
}

std::string TForm3::LabelReferences(const std::string& label) const {
    std::string name = vstr::trim(label);
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    int count = 0;
    std::string list;
    const Lines& lines = Form1->ScriptLines;
    // An empty name is found nowhere.
    if (!name.empty()) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(name) == std::string::npos) continue;
            ++count;
            list += vstr::intToStr(static_cast<long long>(i));
            list += ' ';
        }
    }
    if (count == 0) return W("Não encontrei referência a este label!");
    if (count == 1) return W("Referência na linha: ") + list;
    return vstr::intToStr(count) + "x nas linhas: " + list;
}

void TForm3::TraceOut(const std::string& text) {
    if (TraceSink) TraceSink(text);
    if (Form1->TraceOff || !Form4) return;
    if (Form4->isVisible() && Form4->Abook->currentIndex() == 1) Form4->Erros->appendPlainText(vtext::toQ(text));
}

namespace {

// The help file name of an instruction word: the first of each of these
// characters, which file names cannot hold, is replaced.
std::string noteName(std::string word) {
    static const std::pair<char, char> kMap[] = {{'>', ')'}, {'<', '('}, {'?', '\xA7'},
                                                 {':', '}'}, {'/', '{'}, {'*', '^'}};
    for (const auto& [from, to] : kMap)
        if (auto p = word.find(from); p != std::string::npos) word[p] = to;
    return word;
}

// The usage count of the word Cmd, kept in the trace window's list and in the
// statistics file.
void countInstruction(const std::string& Cmd) {
    SortedList& list = Form4->LstIns;
    if (list.count() == 0) list.add("fim|0");

    bool found = false;
    for (std::string& item : list.Items) {
        const size_t bar = item.find('|');
        if (item.compare(0, bar, Cmd) != 0 || bar != Cmd.size()) continue;
        const int count = vstr::toIntDef(vstr::copy(item, static_cast<long long>(bar) + 2, 100), 0);
        item = Cmd + "|" + vstr::intToStr(static_cast<long long>(count) + 1);
        found = true;
        break;
    }
    if (!found) list.add(Cmd + "|1");

    const std::string folder = Form1->ExeDir + "ins/";
    const std::string note = noteName(Cmd) + ".ins";
    if (vpath::isInside(folder, note) && !vpath::fileExists(folder + note))
        vlines::save(folder + note, {Cmd, "", W("Anotações:")});

    vlines::save(Form1->ExeDir + "varnelo.vzs", list.Items);
}

}  // namespace

void TForm3::CountInstruction() {
    // Every instruction asks: the usual answer, tracing off, is quick.
    if (Form1->TraceOff || !Form4) return;
    countInstruction(Cmd);
}
