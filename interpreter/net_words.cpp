// Texts from the network into registers, the run log, and the online notes
// kept on the web service by category.
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/net_support.h"
#include "interpreter/words.h"
#include "platform/http.h"
#include "player/form1.h"

// Script instructions that fetch web text into registers, jump on the connection state, set the
// log's name and exchange notes with the service. The fetching handlers resolve their parameters
// first, send the request through Form1->Http(), and store the reply either flattened to one
// register or spread line by line. The two plain fetches catch EHttpError themselves, while the
// note instructions let it pass to their caller. The jumps rely on IsConnected, which probes with
// a client of its own.
void registerNetWords(WordTable& t) {
    for (const char* w : {"getnet?", "temnet?"}) t.add(w, &TForm3::DoGetNet);
    t.add("getdata", &TForm3::DoGetData);
    t.add("gettxt", &TForm3::DoGetTxt);
    t.add("logon", &TForm3::DoLogOn);
    t.add("logoff", &TForm3::DoLogOff);
    for (const char* w : {"savenota", "savenota="}) t.add(w, &TForm3::DoSaveNote);
    for (const char* w : {"qtdnotas", "qtdnotas="}) t.add(w, &TForm3::DoCountNotes);
    for (const char* w : {"loadnota", "loadnota="}) t.add(w, &TForm3::DoLoadNote);
    for (const char* w : {"ifnet=", "ifnet#"}) t.add(w, &TForm3::DoIfNet);
}

namespace vnet {

// Just one final line end goes, so "a\r\nb\r\n" gives "a§b" and "a\n\n" gives "a§".
std::string oneRegister(std::string reply) {
    if (vstr::endsWith(reply, "\r\n"))
        reply.resize(reply.size() - 2);
    else if (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
        reply.pop_back();
    std::string out;
    out.reserve(reply.size());
    for (size_t i = 0; i < reply.size(); ++i) {
        const char c = reply[i];
        if (c == '\r' || c == '\n') {
            out += '\xA7';
            // CR LF is a single line end: its LF is skipped so that it does not add a second mark.
            if (c == '\r' && i + 1 < reply.size() && reply[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

int numberOr(const std::string& text, int fallback) { return vstr::tryToInt(text).value_or(fallback); }

// RegisterCount is itself a valid index, but the list must also hold that entry. The wide type
// lets callers pass sums such as r + 1 without int overflow.
bool registerInRange(long long r) { return r >= 0 && r <= Form1->RegisterCount && r < static_cast<long long>(Form1->Registers.size()); }

}  // namespace vnet

TForm3::Flow TForm3::DoGetNet() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    // The empty target is tested first, so that no connection probe is spent on it.
    if (Prm1.empty() || !IsConnected()) return Flow::Done;
    return ConditionalJump(true, Prm1, false, "", "");
}

TForm3::Flow TForm3::DoGetData() {
    CountInstruction();
    // A parameter that yields no number selects register 0.
    const int r = vnet::numberOr(RegIndexOf(Prm1), 0);
    const std::string url = RegValueOf(Prm2);
    // The highest register cannot receive a fetched text.
    if (r < 0 || r >= Form1->RegisterCount) return Flow::Done;
    std::string reply;
    try {
        reply = Form1->Http().get(url);
    } catch (const EHttpError&) {
        // The emptied register is how the script learns of the failure.
        at(Form1->Registers, r).clear();
        return Flow::Done;
    }
    at(Form1->Registers, r) = vnet::oneRegister(std::move(reply));
    return Flow::Done;
}

// Unlike getdata, a failed request leaves the registers as they were. After a success, registers
// beyond the last line of the reply keep their old text.
TForm3::Flow TForm3::DoGetTxt() {
    CountInstruction();
    const int r = vnet::numberOr(RegIndexOf(Prm1), 0);
    const std::string url = RegValueOf(Prm2);
    if (r < 0 || r >= Form1->RegisterCount) return Flow::Done;
    std::string reply;
    try {
        reply = Form1->Http().get(url);
    } catch (const EHttpError&) {
        return Flow::Done;
    }
    const Lines lines = vlines::split(reply);
    // Lines past the last register are dropped.
    for (size_t i = 0; i < lines.size() && vnet::registerInRange(r + static_cast<long long>(i)); ++i)
        at(Form1->Registers, r + static_cast<long long>(i)) = lines[i];
    return Flow::Done;
}

TForm3::Flow TForm3::DoLogOn() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    // "clear" empties the file of the name already set and keeps that name in force, so a log
    // cannot itself be called "clear". Any other text just becomes the name; no file is touched
    // here.
    if (Prm1 != "clear") {
        Form1->LogName = Prm1;
        return Flow::Done;
    }
    // The log lies in the adventure folder; a name leading out of it cannot be created.
    vlines::writeAll(vpath::inside(Form1->AdvDir, Form1->LogName + ".txt"), "");
    return Flow::Done;
}

TForm3::Flow TForm3::DoLogOff() {
    CountInstruction();
    Form1->LogName.clear();
    return Flow::Done;
}

TForm3::Flow TForm3::DoSaveNote() {
    CountInstruction();
    std::string author = RegValueOf(Prm1);
    const std::string category = RegValueOf(Prm2), note = RegValueOf(Prm3);
    for (char& c : author)
        if (c == ' ') c = '_';
    const std::string url = Form1->ServerAppURL + "ONsavenota.php?Pfx=" + vnet::enc(Form1->AdvName) + "&Codx=" +
                            "&Autor=" + vnet::enc(author) + "&Cat=" + vnet::enc(category);
    // The note travels in the multipart body, not in the query, and the service's reply is not
    // looked at.
    Form1->Http().postMultipart(url, {{"Nota", note, "", ""}});
    return Flow::Done;
}

TForm3::Flow TForm3::DoCountNotes() {
    CountInstruction();
    const int r = vnet::numberOr(RegIndexOf(Prm1), 0);
    const std::string category = RegValueOf(Prm2);
    // The request comes before both register writes, so an EHttpError leaves the two registers
    // unchanged.
    const std::string reply = Form1->Http().get(Form1->ServerAppURL + "ONqtdnotas.php?Pfx=" +
                                                 vnet::enc(Form1->AdvName) + "&Cat=" + vnet::enc(category));
    if (vnet::registerInRange(r)) at(Form1->Registers, r) = vnet::oneRegister(reply);
    // The register after the count is reset too. It has its own range test: with r at the last
    // register, only the count is stored.
    if (vnet::registerInRange(static_cast<long long>(r) + 1)) at(Form1->Registers, static_cast<long long>(r) + 1) = "0";
    return Flow::Done;
}

TForm3::Flow TForm3::DoLoadNote() {
    CountInstruction();
    const std::string number = RegValueOf(Prm1);
    const int r = vnet::numberOr(RegIndexOf(Prm2), 0);
    const std::string category = RegValueOf(Prm3);
    std::string note = Form1->Http().get(Form1->ServerAppURL + "ONloadnota.php?Pfx=" + vnet::enc(Form1->AdvName) +
                                         "&Cat=" + vnet::enc(category) + "&Num=" + vnet::enc(number));
    // Closing marks and blanks are removed before line ends become marks, so a note "Hi §" is
    // stored as "Hi".
    note = vstr::trim(note);
    while (!note.empty() && (note.back() == '\xA7' || note.back() == ' ')) note.pop_back();
    if (vnet::registerInRange(r)) at(Form1->Registers, r) = vnet::oneRegister(note);
    return Flow::Done;
}

TForm3::Flow TForm3::DoIfNet() {
    CountInstruction();
    Prm1 = RegValueOf(Prm1);
    if (Prm1.find('&') != std::string::npos) Prm1 = Form1->SplitScriptParams(Prm1);
    const bool online = IsConnected();
    // One probe serves both forms: "ifnet=" jumps when online, "ifnet#" when not.
    return ConditionalJump(Cmd == "ifnet=" ? online : !online, Prm1, false, "", "");
}
