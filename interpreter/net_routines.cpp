// The interpreter's network routines: the connection test, the upload of one
// object to the group, leaving the group when the program ends, and the
// download of one file into a folder.
#include "common/errors.h"
#include "common/paths.h"
#include "interpreter/form3.h"
#include "interpreter/net_support.h"
#include "platform/app.h"
#include "platform/http.h"
#include "player/form1.h"

namespace {

// The connection test and the leave at program end must never hold the
// program for long.
constexpr int kConnectionTestMs = 1500;
constexpr int kLeaveMs = 1000;

// Short time-outs and no event passes (the windows are going away) for the
// leave at the program's end; the client's own settings come back after it.
struct LeavingWith {
    HttpClient& http;
    int connect, read;
    bool events;
    LeavingWith(HttpClient& h, int ms)
        : http(h), connect(h.ConnectTimeoutMs), read(h.ReadTimeoutMs), events(h.ProcessEvents) {
        h.ConnectTimeoutMs = ms;
        h.ReadTimeoutMs = ms;
        h.ProcessEvents = false;
    }
    ~LeavingWith() {
        http.ConnectTimeoutMs = connect;
        http.ReadTimeoutMs = read;
        http.ProcessEvents = events;
    }
};

}  // namespace

// Online means the service answers at all (an error status is an answer too).
bool TForm3::IsConnected() {
    if (!Form1 || Form1->ServerURL.empty()) return false;
    HttpClient probe;
    probe.ConnectTimeoutMs = kConnectionTestMs;
    probe.ReadTimeoutMs = kConnectionTestMs;
    try {
        probe.get(Form1->ServerURL);
        return true;
    } catch (const EHttpError& e) {
        return e.status() > 0;
    }
}

void TForm3::MPPutObject(int index) {
    const Lines& o = Form1->Objects;
    if (index < 0 || static_cast<size_t>(index) >= o.size() / 8)
        throwListIndex(index);
    std::string txt;
    for (size_t k = 0; k < 8; ++k) txt += (k ? "|" : "") + o[static_cast<size_t>(index) * 8 + k];
    Form1->SetHttpHeaders();
    Form1->Http().postMultipart(MPBaseURL + "MPputobj.php?Grp=" + vnet::enc(MPGroup) + "&Pfx=" +
                                    vnet::enc(Form1->AdvName) + "&Obj=" + std::to_string(index) +
                                    MPTokenField(MPGroup),
                                {{"Txt", txt, "", ""}});
}

void TForm3::MPLeaveGroup() {
    if (!Form1) return;
    // Short time-outs, and a failure is not reported: the program is ending,
    // and its saves come after this.
    LeavingWith quick(Form1->Http(), kLeaveMs);
    try {
        Form1->SetHttpHeaders();
        const std::string reply =
            Form1->Http().get(MPBaseURL + "MPentragrp.php?Pfx=" + vnet::enc(Form1->AdvName) + "&Grp=" +
                              vnet::enc(MPGroup) + "&Opc=out&Jog=" +
                              vnet::enc(MPPlayer + "|" + Form1->Posic + "|" + MPTag) + MPTokenField(MPGroup));
        if (reply.empty() || reply[0] != '*') {
            MPLastError = reply;
            return;
        }
        MPDropObjects(true);
    } catch (const VError&) {
    }
}

