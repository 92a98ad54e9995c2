// Multiplayer: groups, players, positions, shared registers and objects, the
// service's date and time, and the chat panel of floating window 1. Every
// request goes to the service synchronously; a reply that starts with "*" is
// a success and the rest is its payload, any other reply is a refusal kept
// for "mp_geterro". A request that cannot be made ends the run with the
// client's error, before anything of the instruction's effect.
#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "interpreter/net_support.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "platform/http.h"
#include "player/form1.h"
#include "player/form14.h"

// Binds each script word to its handler; spellings with and without "=" share one. The handlers
// work on common session state: MPOn gates the requests, "mp_grupo" sets group, player and token,
// and later requests send them.
void registerMultiplayerWords(WordTable& t) {
    for (const char* w : {"multiplayer", "multiplayer="}) t.add(w, &TForm3::DoMultiplayer);
    t.add("mp_getgrupos", &TForm3::DoMPGetGroups);
    t.add("mp_getjogadores", &TForm3::DoMPGetPlayers);
    t.add("mp_putjogpos", &TForm3::DoMPPutPos);
    for (const char* w : {"mp_getdtime", "mp_getdatetime"}) t.add(w, &TForm3::DoMPGetDateTime);
    t.add("mp_grupo", &TForm3::DoMPGroup);
    for (const char* w : {"mp_getreg", "mp_getreg="}) t.add(w, &TForm3::DoMPGetReg);
    for (const char* w : {"mp_putreg", "mp_putreg="}) t.add(w, &TForm3::DoMPPutReg);
    for (const char* w : {"mp_getobj", "mp_getobj="}) t.add(w, &TForm3::DoMPGetObj);
    for (const char* w : {"mp_putobj", "mp_putobj="}) t.add(w, &TForm3::DoMPPutObj);
    for (const char* w : {"mp_gettag", "mp_gettag="}) t.add(w, &TForm3::DoMPGetTag);
    for (const char* w : {"mp_puttag", "mp_puttag="}) t.add(w, &TForm3::DoMPPutTag);
    for (const char* w : {"mp_geterro", "mp_geterro="}) t.add(w, &TForm3::DoMPGetError);
    t.add("mp_chat", &TForm3::DoMPChat);
    t.add("apm", &TForm3::DoApm);
}

namespace {

using vnet::enc;

// An empty reply counts as a refusal, and the size test keeps the index valid.
bool success(const std::string& reply) { return !reply.empty() && reply[0] == '*'; }

std::string& reg(long long r) { return at(Form1->Registers, r); }

// Items each closed by a bar, from register r on, the register after the last
// item emptied; an item without its closing bar ends the list there.
void spreadList(std::string payload, long long r) {
    const long long count = Form1->RegisterCount;
    size_t from = 0;
    // "a|b|c" from register 5 puts "a" in 5 and "b" in 6 and empties 7; "c" has no closing bar and
    // is dropped.
    while (from < payload.size() && r < count) {
        const size_t bar = payload.find('|', from);
        if (bar == std::string::npos) break;
        reg(r) = vnet::oneRegister(payload.substr(from, bar - from));
        ++r;
        // The next item overwrites this, so after the last one an empty register marks the end of
        // the list for the script.
        reg(r).clear();
        from = bar + 1;
    }
}

// The reply of a list request into the registers from r on: the first one is
// emptied, then a success spreads its items and a refusal is kept as the error.
void listReply(const std::string& reply, long long r, std::string& lastError) {
    // Done for both outcomes, so a refusal or an empty list leaves an empty first register rather
    // than an old value.
    reg(r).clear();
    if (success(reply))
        spreadList(reply.substr(1), r);
    else
        lastError = reply;
}

// A GET with the browser-like headers.
std::string mpGet(const std::string& url) {
    Form1->SetHttpHeaders();
    return Form1->Http().get(url);
}

// Eight lines make an object; an incomplete group at the end is not counted, so 17 lines give 2.
int objectCount() { return static_cast<int>(Form1->Objects.size() / 8); }

// The comparison is exact and the first match wins; -1 means no such object.
int findObject(const std::string& id) {
    for (int i = 0; i < objectCount(); ++i)
        if (Form1->Objects[static_cast<size_t>(i) * 8] == id) return i;
    return -1;
}

// The fields are joined before encoding, so they travel as one parameter value. The nick is passed
// in because DoMPGroup needs it before MPPlayer is set.
std::string jog(const std::string& nick) { return enc(nick + "|" + Form1->Posic + "|" + Form3->MPTag); }

}  // namespace

std::string TForm3::MPTokenField(const std::string& group) const {
    // The token goes only to the group that issued it: one obtained for "red" is left out when
    // asking about "blue". The empty result lets callers append it unconditionally.
    if (MPToken.empty() || group.empty() || group != MPTokenGroup) return {};
    return "&Tok=" + enc(MPToken);
}

void TForm3::MPDropObjects(bool sharedOnly) {
    Lines& o = Form1->Objects;
    for (int i = 0; i < objectCount(); ++i) {
        const size_t b = static_cast<size_t>(i) * 8;
        if (o[b + 3] != MPPlayer || (sharedOnly && o[b + 5] != "*")) continue;
        // The new place is stored before MPPutObject is called for the object.
        o[b + 3] = Form1->Posic;
        MPPutObject(i);
    }
}

TForm3::Flow TForm3::DoMultiplayer() {
    CountInstruction();
    // Any value other than "on" or "off" changes nothing beyond Prm1 itself.
    Prm1 = RegValueOf(Prm1);
    if (Prm1 == "on") {
        MPOn = true;
    } else if (Prm1 == "off") {
        MPOn = false;
        // Every object the player carries is put down, shared or not. This has to precede the
        // clearing below, which wipes the name the objects are matched by.
        if (!MPPlayer.empty() && !MPGroup.empty()) MPDropObjects(false);
        MPGroup.clear();
        MPPlayer.clear();
        MPTag.clear();
        MPToken.clear();
        MPTokenGroup.clear();
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPGetGroups() {
    CountInstruction();
    MPLastError.clear();
    // Text that is not a number ends the instruction here, unlike numberOr in the handlers further
    // down, which falls back to register 0.
    const auto r = vstr::tryToInt(RegIndexOf(Prm1));
    if (!r || !vnet::registerInRange(*r)) return Flow::Done;
    // While multiplayer is off the script sees an empty list, and no request is made.
    if (!MPOn) {
        reg(*r).clear();
        return Flow::Done;
    }
    // Asked first: a request that fails leaves the registers as they were.
    const std::string reply = mpGet(Form1->ServerAppURL + "MPgetgrupos.php?Pfx=" + enc(Form1->AdvName));
    listReply(reply, *r, MPLastError);
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPGetPlayers() {
    CountInstruction();
    MPLastError.clear();
    // The group comes from the parameter, not from MPGroup, so a player can list a group without
    // having joined it.
    const std::string group = RegValueOf(Prm1);
    const auto r = vstr::tryToInt(RegIndexOf(Prm2));
    if (group.empty() || !r || !vnet::registerInRange(*r)) return Flow::Done;
    if (!MPOn) {
        reg(*r).clear();
        return Flow::Done;
    }
    const std::string reply = mpGet(Form1->ServerAppURL + "MPgetjogadores.php?Pfx=" + enc(Form1->AdvName) +
                                    "&Grp=" + enc(group) + MPTokenField(group));
    listReply(reply, *r, MPLastError);
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPPutPos() {
    CountInstruction();
    // Needs a joined group and player, since both are part of the request.
    if (!MPOn || MPGroup.empty() || MPPlayer.empty()) return Flow::Done;
    // The reply is ignored and MPLastError is left alone, so a refusal here does not show in
    // "mp_geterro".
    mpGet(Form1->ServerAppURL + "MPputjogpos.php?Pfx=" + enc(Form1->AdvName) + "&Grp=" + enc(MPGroup) +
          "&Jog=" + jog(MPPlayer) + MPTokenField(MPGroup));
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPGetDateTime() {
    CountInstruction();
    const int r = vnet::numberOr(RegIndexOf(Prm1), 0);
    const std::string mode = RegValueOf(Prm2);
    MPLastError.clear();
    if (!vnet::registerInRange(r) || !MPOn || MPGroup.empty()) return Flow::Done;
    const std::string reply = mpGet(Form1->ServerAppURL + "MPgetdtime.php?Pfx=" + enc(Form1->AdvName) + "&Grp=" +
                                    enc(MPGroup) + "&Mdo=" + enc(mode) + MPTokenField(MPGroup));
    // A refusal leaves the target registers unchanged.
    if (!success(reply)) {
        MPLastError = reply;
        return Flow::Done;
    }
    const std::string payload = reply.substr(1);
    if (mode != "decdata") {
        reg(r) = vnet::oneRegister(payload);
        return Flow::Done;
    }
    // dd/mm/yyyy hh:nn:ss by position.
    static constexpr int kFrom[6] = {1, 4, 7, 12, 15, 18}, kLen[6] = {2, 2, 4, 2, 2, 2};
    // Positions count from 1. For a time of 08:15:30 the registers r + 3 to r + 5 receive "08",
    // "15" and "30". Each register is checked separately, so a block running past the last one is
    // filled as far as it goes.
    for (int k = 0; k < 6; ++k)
        if (vnet::registerInRange(static_cast<long long>(r) + k))
            reg(static_cast<long long>(r) + k) = vnet::oneRegister(vstr::copy(payload, kFrom[k], kLen[k]));
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPGroup() {
    CountInstruction();
    const std::string group = RegValueOf(Prm1), nick = RegValueOf(Prm3), label = RegValueOf(Prm4);
    std::string opc = RegValueOf(Prm2);
    if (group.empty() || nick.empty()) return Flow::Done;
    // Both spellings are reduced to "in" and "out", and the test below admits nothing else, which
    // is why opc enters the address without enc.
    if (opc == "entrar") opc = "in";
    if (opc == "sair") opc = "out";
    if ((opc != "in" && opc != "out") || !MPOn) return Flow::Done;
    MPLastError.clear();
    // Kept so that the token header can be read after mpGet; another request in between would
    // replace the response it belongs to.
    HttpClient& http = Form1->Http();
    const std::string reply = mpGet(Form1->ServerAppURL + "MPentragrp.php?Pfx=" + enc(Form1->AdvName) + "&Grp=" +
                                    enc(group) + "&Opc=" + opc + "&Jog=" + jog(nick) + MPTokenField(group));
    // On refusal the group, player and token stay as they were, and the label is handed to
    // ConditionalJump with a true condition.
    if (!success(reply)) {
        MPLastError = reply;
        return ConditionalJump(true, label, false, "", "");
    }
    if (opc == "out") {
        // Only the shared objects are put down on leaving, while MPPlayer still names their
        // holder.
        MPDropObjects(true);
        MPGroup.clear();
        MPPlayer.clear();
        // A token belonging to a different group is kept.
        if (MPTokenGroup == group) {
            MPToken.clear();
            MPTokenGroup.clear();
        }
        return Flow::Done;
    }
    // Membership is recorded before the script name is examined, so the player has joined even
    // when one of the returns below is taken.
    MPGroup = group;
    MPPlayer = nick;
    MPLastMsg = 0;
    // The session the service gave this player in the group, sent with the
    // group's later requests.
    MPToken = http.responseHeader("X-Varnelo-Token");
    // Token and group are set or emptied together, so MPTokenGroup never names a group without a
    // token.
    MPTokenGroup = MPToken.empty() ? std::string() : group;
    // The rest of the reply may name a script to start. Parameters are split off and the name
    // resolved before the folder checks, because those must see the name that will be loaded.
    std::string name = reply.substr(1);
    if (name.find('&') != std::string::npos) name = Form1->SplitScriptParams(name);
    name = Form1->ResolveMoveWord(name);
    if (name.empty()) return Flow::Done;
    // A name from the service is only ever a script of the adventure folder.
    if (Form1->AdvDir.empty() || !vpath::isInside(Form1->AdvDir, name + ".scp") ||
        !vpath::fileExists(Form1->AdvDir + name + ".scp"))
        return Flow::Done;
    // Loaded into a local list first, so a failed load leaves the running script intact.
    Lines lines;
    if (!Form1->LoadScript(name, lines)) return Flow::Done;
    // Name, lines and position change together; the new script begins at its first line.
    Form1->Script = name;
    Form1->ScriptLines = lines;
    Form1->ScriptLine = 0;
    return Flow::Done;
}

// Register block of "mp_getreg" and "mp_putreg": false when it does not fit.
bool TForm3::MPRegBlock(int& r, int& q) {
    r = vnet::numberOr(RegIndexOf(Prm1), 0);
    const std::string qt = RegValueOf(Prm2);
    // A missing or unreadable quantity means one register.
    q = qt.empty() ? 1 : vnet::numberOr(qt, 1);
    const long long count = Form1->RegisterCount;
    // Subtracting avoids the overflow that r + q could cause. With 100 registers and r at 98, a
    // quantity of 2 fits and 3 does not.
    return r >= 0 && r <= count && count - r >= q;
}

TForm3::Flow TForm3::DoMPGetReg() {
    CountInstruction();
    int r = 0, q = 0;
    // A block that does not fit ends the instruction before MPLastError is cleared, so the
    // previous error stays readable.
    if (!MPRegBlock(r, q)) return Flow::Done;
    MPLastError.clear();
    if (!MPOn) return Flow::Done;
    const std::string reply = mpGet(Form1->ServerAppURL + "MPgetreg.php?Grp=" + enc(MPGroup) + "&Pfx=" +
                                    enc(Form1->AdvName) + "&Reg=" + std::to_string(r) + "&Qtd=" + std::to_string(q) +
                                    MPTokenField(MPGroup));
    if (!success(reply)) {
        MPLastError = reply;
        return Flow::Done;
    }
    // The added bar closes the last item. For a quantity of 3, "a|b" becomes "a|b|" and fills the
    // block with "a", "b" and an empty text.
    std::string payload = reply.substr(1) + "|";
    size_t from = 0;
    for (int k = 0; k < q; ++k) {
        const size_t bar = from < payload.size() ? payload.find('|', from) : std::string::npos;
        if (bar == std::string::npos) {
            reg(static_cast<long long>(r) + k).clear();
            // Moving to the end makes every later pass take this branch too, so the whole block is
            // written and no old value survives.
            from = payload.size();
        } else {
            reg(static_cast<long long>(r) + k) = vnet::oneRegister(payload.substr(from, bar - from));
            from = bar + 1;
        }
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPPutReg() {
    CountInstruction();
    int r = 0, q = 0;
    if (!MPRegBlock(r, q)) return Flow::Done;
    MPLastError.clear();
    if (!MPOn) return Flow::Done;
    std::string txt;
    // Bars go between values only, so three registers give "a|b|c", the form DoMPGetReg reads. The
    // text travels in the body while the address carries just the block's start and length.
    for (int k = 0; k < q; ++k) txt += (k ? "|" : "") + reg(static_cast<long long>(r) + k);
    Form1->SetHttpHeaders();
    const std::string reply = Form1->Http().postMultipart(
        Form1->ServerAppURL + "MPputreg.php?Grp=" + enc(MPGroup) + "&Pfx=" + enc(Form1->AdvName) + "&Reg=" +
            std::to_string(r) + "&Qtd=" + std::to_string(q) + MPTokenField(MPGroup),
        {{"Txt", txt, "", ""}});
    if (!success(reply)) MPLastError = reply;
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPGetObj() {
    CountInstruction();
    if (Prm1.empty()) return Flow::Done;
    MPLastError.clear();
    // Prm1 is compared as written, without RegValueOf. The request then names the object by its
    // position in the table, not by its identifier.
    const int i = findObject(Prm1);
    if (i < 0 || !MPOn) return Flow::Done;
    const std::string reply = mpGet(Form1->ServerAppURL + "MPgetobj.php?Grp=" + enc(MPGroup) + "&Pfx=" +
                                    enc(Form1->AdvName) + "&Obj=" + std::to_string(i) + MPTokenField(MPGroup));
    if (!success(reply)) {
        MPLastError = reply;
        return Flow::Done;
    }
    const std::string payload = reply.substr(1);
    // Without this return, an empty payload would blank all seven lines of the object.
    if (payload.empty()) return Flow::Done;
    // The identifier is passed over; a field without its closing bar reads as
    // empty, and so does every field after it.
    size_t from = payload.find('|');
    bool open = from != std::string::npos;
    if (open) ++from;
    for (int k = 1; k <= 7; ++k) {
        std::string value;
        const size_t bar = open ? payload.find('|', from) : std::string::npos;
        if (bar == std::string::npos) {
            open = false;
        } else {
            value = payload.substr(from, bar - from);
            from = bar + 1;
        }
        Form1->Objects[static_cast<size_t>(i) * 8 + static_cast<size_t>(k)] = vnet::oneRegister(value);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPPutObj() {
    CountInstruction();
    if (Prm1.empty()) return Flow::Done;
    MPLastError.clear();
    const int i = findObject(Prm1);
    // An unknown identifier, or multiplayer being off, sends nothing and leaves the error empty.
    if (i >= 0 && MPOn) MPPutObject(i);
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPGetTag() {
    CountInstruction();
    const int r = vnet::numberOr(RegIndexOf(Prm1), 0);
    // The tag is local: no request is made, and it can be read with multiplayer off.
    if (vnet::registerInRange(r)) reg(r) = MPTag;
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPPutTag() {
    CountInstruction();
    const int r = vnet::numberOr(RegIndexOf(Prm1), 0);
    // Nothing is sent now; the tag reaches the service with the next request built through jog,
    // from "mp_putjogpos" or "mp_grupo".
    if (vnet::registerInRange(r)) MPTag = reg(r);
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPGetError() {
    CountInstruction();
    const int r = vnet::numberOr(RegIndexOf(Prm1), 0);
    // Reading does not clear the error, so it can be read again until another instruction resets
    // it.
    if (vnet::registerInRange(r)) reg(r) = MPLastError;
    return Flow::Done;
}

TForm3::Flow TForm3::DoMPChat() {
    CountInstruction();
    // All six are resolved before the window test, so they hold values rather than references from
    // here on.
    for (int k = 1; k <= 6; ++k) Prm(k) = RegValueOf(Prm(k));
    if (!Form14) return Flow::Done;
    if (Prm1 == "on")
        Form14->ChatOn();
    else if (Prm1 == "off")
        Form14->ChatOff();
    else
        Form14->ChatLayout(Prm1, Prm2, Prm3, Prm4, Prm5, Prm6);
    return Flow::Done;
}

TForm3::Flow TForm3::DoApm() {
    CountInstruction();
    // Lets waiting window events be handled in the middle of a script; their handlers run before
    // the next instruction and may change what it finds.
    vapp::processMessages();
    return Flow::Done;
}
