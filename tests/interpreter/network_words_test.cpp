// Network texts, online notes and multiplayer instructions against the real
// web service, started by each test on a free local port.
#include <chrono>
#include <functional>
#include <map>

#include "common/errors.h"
#include "common/paths.h"
#include "interpreter/form3.h"
#include "platform/http.h"
#include "tests/interpreter/interp_support.h"
#include "tests/service_support.h"

namespace {

// Who is playing: the multiplayer state of one player of the program.
struct Seat {
    // The token is kept together with the group it belongs to, since both are needed to act as
    // this player again.
    std::string group, player, tag, token, tokenGroup;
    int lastMsg = 0;
    // The program has one Form3, so two players are acted out in turn: save after joining, load
    // before acting as that player again.
    void save() {
        TForm3& f = *Form3;
        group = f.MPGroup, player = f.MPPlayer, tag = f.MPTag, token = f.MPToken, tokenGroup = f.MPTokenGroup;
        lastMsg = f.MPLastMsg;
    }
    // Overwrites the whole multiplayer state, so whatever was not saved first is lost. Position,
    // registers and objects belong to Form1 and stay common to both players.
    void load() const {
        TForm3& f = *Form3;
        f.MPGroup = group, f.MPPlayer = player, f.MPTag = tag, f.MPToken = token, f.MPTokenGroup = tokenGroup;
        f.MPLastMsg = lastMsg;
    }
};

class NetworkWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        // The folder and its text file come first, then the service that works on that folder, and
        // only then the addresses, which need the service's root.
        files.emplace();
        vtest::writeFile(files->path() + "varnelo/texto.txt", "um\r\ndois\r\ntres\r\n");
        svc = std::make_unique<vtest::RunningService>(files->path());
        pointAt(svc->root());
        vtest::AdventureSpec a;
        // An object takes eight entries, so "chave" fills 0 to 7 and "mapa" 8 to 15. The tests
        // rely on this: 3 is the key's place, 5 its first tag, 9 the map's name and 11 the map's
        // place.
        a.objects = {"chave", "Chave", "uma chave", "sala", "chave.png", "*", "", "",
                     "mapa", "Mapa", "um mapa", "sala", "", "", "", ""};
        open(a);
        Form1->Posic = "sala";
    }
    void TearDown() override {
        // The windows first: their clients' kept connections would hold the service's stop.
        InterpTest::TearDown();
        svc.reset();
    }
    // The root must end in a slash, because the paths are appended to it directly. MPBaseURL lies
    // one folder deeper than ServerAppURL, and the expected paths below show which instruction
    // uses which.
    static void pointAt(const std::string& root) {
        Form1->ServerURL = root;
        Form1->ServerAppURL = root + "varnelo/";
        Form3->MPBaseURL = root + "varnelo/qmorv/";
    }
    // Returns a reference, so tests set registers through it as well as read them. Valid indexes
    // run from 0 to RegisterCount inclusive.
    std::string& reg(int i) { return Form1->Registers[static_cast<size_t>(i)]; }
    // A failed assertion leaves only this helper, and the calling test runs on; the service's last
    // error is printed to explain it.
    void join(const std::string& group, const std::string& nick) {
        exec("multiplayer on");
        exec("mp_grupo " + group + ",in," + nick + ",falhou");
        ASSERT_EQ(Form3->MPGroup, group) << Form3->MPLastError;
    }

    // Declared before svc, so the folder outlives the service that was given its path.
    std::optional<vtest::TempDir> files;
    std::unique_ptr<vtest::RunningService> svc;
};

// Each instruction's request (method, path, query, body) and its effect.
TEST_F(NetworkWordsTest, EachInstructionSendsItsRequestAndTakesItsReply) {
    exec("multiplayer on");
    struct Row {
        // An empty method means that no request may show up in the service's log. The token is
        // known only once the first row has run, hence the placeholder.
        std::string line, method, path, query;  // "{tok}" stands for the session's token
        std::map<std::string, std::string> fields;
        std::function<void()> effect;
    };
    // The ampersands here and in the nick would split the query if sent raw; the rows expect them
    // as %26.
    reg(1) = "dez";
    reg(2) = "onze";
    reg(3) = "t&g";
    // The rows form one session and cannot be reordered: the join brings the token that later rows
    // send, the tag set by mp_puttag appears in the next position, and registers 1 and 2 are
    // stored before they are read back. The player is sent as nick, place and tag with bars
    // between, so the first row, with no tag yet, ends in a bar.
    const std::vector<Row> rows = {
        {"mp_grupo sala 1,in,ana & bia,falhou", "GET", "/varnelo/MPentragrp.php",
         "Pfx=teste&Grp=sala%201&Opc=in&Jog=ana%20%26%20bia%7Csala%7C", {},
         [&] {
             EXPECT_EQ(Form3->MPGroup, "sala 1");
             EXPECT_EQ(Form3->MPPlayer, "ana & bia");
             EXPECT_EQ(Form3->MPToken.size(), 32u);
         }},
        {"mp_puttag 3", "", "", "", {}, [&] { EXPECT_EQ(Form3->MPTag, "t&g"); }},
        {"mp_putjogpos", "GET", "/varnelo/MPputjogpos.php",
         "Pfx=teste&Grp=sala%201&Jog=ana%20%26%20bia%7Csala%7Ct%26g&Tok={tok}", {}, [] {}},
        {"mp_putreg 1,2", "POST", "/varnelo/MPputreg.php", "Grp=sala%201&Pfx=teste&Reg=1&Qtd=2&Tok={tok}",
         {{"Txt", "dez|onze"}}, [&] { EXPECT_EQ(Form3->MPLastError, ""); }},
        {"mp_getreg 40,3", "GET", "/varnelo/MPgetreg.php", "Grp=sala%201&Pfx=teste&Reg=40&Qtd=3&Tok={tok}", {},
         [&] { EXPECT_EQ(reg(40) + reg(41) + reg(42), ""); }},
        {"mp_getreg 0,3", "GET", "/varnelo/MPgetreg.php", "Grp=sala%201&Pfx=teste&Reg=0&Qtd=3&Tok={tok}", {},
         [&] {
             // The block starts one register before the stored ones, so register 0 comes back
             // empty while 1 and 2 keep their own numbers.
             EXPECT_EQ(reg(0), "");
             EXPECT_EQ(reg(1), "dez");
             EXPECT_EQ(reg(2), "onze");
         }},
        {"mp_getgrupos 10", "GET", "/varnelo/MPgetgrupos.php", "Pfx=teste", {},
         [&] {
             // A list is closed by emptying the register after its last entry, which is how a
             // script finds the end.
             EXPECT_EQ(reg(10), "sala 1");
             EXPECT_EQ(reg(11), "");
         }},
        {"mp_getjogadores sala 1,20", "GET", "/varnelo/MPgetjogadores.php", "Pfx=teste&Grp=sala%201&Tok={tok}", {},
         [&] {
             // Each player takes three registers: nick, place and tag. With one player the list
             // ends at 23.
             EXPECT_EQ(reg(20), "ana & bia");
             EXPECT_EQ(reg(21), "sala");
             EXPECT_EQ(reg(22), "t&g");
             EXPECT_EQ(reg(23), "");
         }},
        {"mp_getdtime 30,decdata", "GET", "/varnelo/MPgetdtime.php", "Pfx=teste&Grp=sala%201&Mdo=decdata&Tok={tok}",
         {},
         [&] {
             // The parts go into successive registers: the year, four digits long, is the third,
             // at 32, and the sixth part lands in 35.
             EXPECT_EQ(reg(30).size(), 2u);
             EXPECT_EQ(reg(32).size(), 4u);
             EXPECT_EQ(reg(35).size(), 2u);
         }},
        {"mp_putobj chave", "POST", "/varnelo/qmorv/MPputobj.php", "Grp=sala%201&Pfx=teste&Obj=0&Tok={tok}",
         {{"Txt", "chave|Chave|uma chave|sala|chave.png|*||"}}, [] {}},
        {"mp_getobj mapa", "GET", "/varnelo/MPgetobj.php", "Grp=sala%201&Pfx=teste&Obj=1&Tok={tok}", {},
         [&] { EXPECT_EQ(Form1->Objects[9], "Mapa"); }},
        {"savenota Maria da Silva,dicas,use a chave", "POST", "/varnelo/ONsavenota.php",
         "Pfx=teste&Codx=&Autor=Maria_da_Silva&Cat=dicas", {{"Nota", "use a chave"}}, [] {}},
        {"qtdnotas 50,dicas", "GET", "/varnelo/ONqtdnotas.php", "Pfx=teste&Cat=dicas", {},
         [&] {
             // The note saved by the row before is the one counted.
             EXPECT_EQ(reg(50), "1");
             EXPECT_EQ(reg(51), "0");
         }},
        {"loadnota 1,52,dicas", "GET", "/varnelo/ONloadnota.php", "Pfx=teste&Cat=dicas&Num=1", {},
         [&] { EXPECT_EQ(reg(52), "use a chave"); }},
        {"getdata 60," + svc->root() + "varnelo/texto.txt", "", "", "", {},
         [&] { EXPECT_EQ(reg(60), "um\xA7" "dois\xA7tres"); }},
        {"gettxt 61," + svc->root() + "varnelo/texto.txt", "", "", "", {},
         [&] { EXPECT_EQ(reg(61) + "," + reg(62) + "," + reg(63) + "," + reg(64), "um,dois,tres,"); }},
        {"mp_grupo sala 1,sair,ana & bia,falhou", "GET", "/varnelo/MPentragrp.php",
         "Pfx=teste&Grp=sala%201&Opc=out&Jog=ana%20%26%20bia%7Csala%7Ct%26g&Tok={tok}", {},
         [&] {
             // Leaving clears the group and the nick, but the tag stays for the next group.
             EXPECT_EQ(Form3->MPGroup, "");
             EXPECT_EQ(Form3->MPPlayer, "");
             EXPECT_EQ(Form3->MPTag, "t&g");
         }},
    };
    std::string token;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Drops what earlier rows sent, so that the count below belongs to this line alone.
        svc->clearRequests();
        exec(row.line);
        // Keeps the last token seen, because the leaving row still sends it although Form3 may no
        // longer hold it when the query is compared.
        if (!Form3->MPToken.empty()) token = Form3->MPToken;
        const auto seen = svc->requests();
        // mp_puttag only changes local state, while getdata and gettxt fetch a plain file, which
        // does not appear in the request log.
        if (row.method.empty()) {
            EXPECT_EQ(seen.size(), 0u);
        } else {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].method, row.method);
            EXPECT_EQ(seen[0].path, row.path);
            std::string query = row.query;
            if (const size_t t = query.find("{tok}"); t != std::string::npos) query.replace(t, 5, token);
            EXPECT_EQ(seen[0].query, query);
            // Only the fields a row lists are compared; a listed field that was not sent makes
            // at() throw and fails the test.
            for (const auto& [name, value] : row.fields) EXPECT_EQ(seen[0].fields.at(name), value);
        }
        row.effect();
    }
}

TEST_F(NetworkWordsTest, TwoPlayersShareAGroup) {
    Seat ana, bia;
    join("g", "ana");
    ana.save();
    // Without ana's tag and token the second join is that of a new player, who also stands in
    // another room.
    Form3->MPTag.clear();
    Form3->MPToken.clear();
    Form1->Posic = "ponte";
    exec("mp_grupo g,in,bia,falhou");
    ASSERT_EQ(Form3->MPPlayer, "bia") << Form3->MPLastError;
    bia.save();

    // Positions.
    exec("mp_putjogpos");
    ana.load();
    exec("mp_getjogadores g,10");
    // Registers 10 to 12 describe ana and 13 to 15 bia; the tags in 12 and 15 are left out of the
    // comparison.
    EXPECT_EQ(reg(10) + "/" + reg(11) + "/" + reg(13) + "/" + reg(14), "ana/sala/bia/ponte");

    // Registers.
    reg(5) = "ouro";
    exec("mp_putreg 5");
    // Both players share these registers, so the value is wiped first: "ouro" can then only come
    // back from the service.
    reg(5).clear();
    bia.load();
    exec("mp_getreg 5");
    EXPECT_EQ(reg(5), "ouro");

    // An object: bia holds the key and leaves; it is put down where she stands.
    Form1->Objects[3] = "bia";
    // An object is held when its place is the player's nick. Leaving swaps that nick for the
    // current room, "ponte".
    exec("mp_grupo g,out,bia,falhou");
    EXPECT_EQ(Form1->Objects[3], "ponte");
    // Puts a different place in the local copy, so that "ponte" below must come from the service's
    // copy.
    Form1->Objects[3] = "sala";
    ana.load();
    exec("mp_getobj chave");
    EXPECT_EQ(Form1->Objects[3], "ponte");
    exec("mp_getjogadores g,10");
    // With bia gone the list ends after ana, and the register that held bia's nick is emptied.
    EXPECT_EQ(reg(10) + "/" + reg(13), "ana/");
}

TEST_F(NetworkWordsTest, TheServiceRefusesANickWithoutItsSession) {
    join("g", "ana");
    const std::string token = Form3->MPToken;
    // Someone else claims the nick: refused, the label is taken.
    Form3->MPToken.clear();
    // With neither token nor token group, this client can no longer prove that it is the ana who
    // joined.
    Form3->MPTokenGroup.clear();
    Form1->ScriptLines = Lines{"mp_grupo g,in,ana,falhou", "reg= 1,nao", ":falhou", "reg= 1,sim"};
    Form1->ScriptLine = 0;
    continueRun();
    EXPECT_EQ(reg(1), "sim");
    EXPECT_NE(Form3->MPLastError.find("ERRO"), std::string::npos);
    // Without the session, positions and registers are refused too.
    reg(2) = "x";
    exec("mp_putreg 2");
    // The refused write raises no exception; the script learns of it through mp_geterro, which
    // copies the last error into a register.
    exec("mp_geterro 3");
    EXPECT_EQ(reg(3), "ERRO: sessao invalida");
    // A token of the right length, 32 characters, that the service never issued, so the right form
    // alone does not pass.
    Form3->MPToken = "0123456789abcdef0123456789abcdef";
    Form3->MPTokenGroup = "g";
    exec("mp_getreg 2");
    // A refused read leaves the register as it was.
    EXPECT_EQ(reg(2), "x");
    EXPECT_EQ(Form3->MPLastError, "ERRO: sessao invalida");
    // A name with a bar would break the lists it is listed in.
    exec("mp_grupo g|h,in,zeca,falhou");
    EXPECT_EQ(Form3->MPLastError, "ERRO: nome invalido");
    (void)token;
}

// Lists without a closing bar, register ranges and a script named by the
// join reply, with replies the real service never sends.
TEST_F(NetworkWordsTest, RepliesAreCheckedAtBothEnds) {
    // The replies are captured by reference, so each case changes what the same server answers.
    // The local name join hides the fixture's helper, which is why this test joins through exec.
    std::string groups, join;
    vtest::FixedReplies fake([&](const std::string& path) {
        if (path.find("MPgetgrupos") != std::string::npos) return groups;
        if (path.find("MPentragrp") != std::string::npos) return join;
        if (path.find("MPgetobj") != std::string::npos) return std::string("*x|N|D|L|I|T1|T2|T3");
        if (path.find("MPgetdtime") != std::string::npos) return std::string("*01/02/2003 04:05:06");
        // A leading star marks a reply as accepted; it is not part of the data.
        return std::string("*");
    });
    pointAt(fake.root());
    exec("multiplayer on");
    // RegisterCount is the highest index and not the size: there is one register more, as the size
    // check below shows.
    const int last = Form1->RegisterCount;
    struct Case {
        std::string reply;
        int first;
        std::vector<std::pair<int, std::string>> expect;
    };
    // Only text closed by a bar counts as an entry: "*ana|bia" yields ana alone, register 11 is
    // emptied as the end mark and 12 is not touched. A line break inside an entry becomes the \xA7
    // sign. An error reply gives an empty list, so just the first register is cleared.
    const std::vector<Case> cases = {
        {"*ana|bia|", 10, {{10, "ana"}, {11, "bia"}, {12, ""}, {13, "old"}}},
        {"*ana|bia", 10, {{10, "ana"}, {11, ""}, {12, "old"}}},
        {"*ana|bia|", last - 1, {{last - 1, "ana"}, {last, ""}}},
        {"*a\r\nb|", 10, {{10, "a\xA7" "b"}, {11, ""}}},
        {"ERRO: fora", 10, {{10, ""}, {11, "old"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Every register gets a known value, so that "old" afterwards proves a register was not
        // written.
        for (int i = 0; i <= last; ++i) reg(i) = "old";
        groups = c.reply;
        exec("mp_getgrupos " + std::to_string(c.first));
        for (const auto& [r, v] : c.expect) EXPECT_EQ(reg(r), v) << r;
        EXPECT_EQ(Form1->Registers.size(), static_cast<size_t>(last) + 1);
    }
    // Blocks that do not fit are not asked for.
    reg(last) = "old";
    exec("mp_getreg " + std::to_string(last) + ",2");
    exec("mp_getreg -1,1");
    EXPECT_EQ(reg(last), "old");
    // Date and time by position; registers past the last one are not written.
    join = "*";
    exec("mp_grupo g,in,ana,falhou");
    // The reply has six parts but only three registers are left, so day, month and year give "01",
    // "02" and "2003" and the time is dropped.
    exec("mp_getdtime " + std::to_string(last - 2) + ",decdata");
    EXPECT_EQ(reg(last - 2) + reg(last - 1) + reg(last), "01022003");
    // An object payload without its closing bar leaves tag 3 empty.
    exec("mp_getobj chave");
    // The payload's parts go to entries 0 to 7 in order, so N is at 1 and T2 at 6. T3 has no
    // closing bar and is dropped; the sum equals "N" only if entry 7 is empty.
    EXPECT_EQ(Form1->Objects[1] + Form1->Objects[7], "N");
    EXPECT_EQ(Form1->Objects[6], "T2");

    // A join reply names a script of the adventure folder, with link parameters.
    vtest::writeFile(advDir() + "encontro.scp", "reg= 1,chegou\r\nreg= 2,depois\r\n");
    join = "*encontro&Prm=7";
    exec("mp_grupo g2,in,ana,falhou");
    // The part before the ampersand becomes the current script, placed at its first line, and the
    // value of Prm goes to the form.
    EXPECT_EQ(Form1->Script, "encontro");
    EXPECT_EQ(Form1->Prm, "7");
    EXPECT_EQ(Form1->ScriptLine, 0);
    // One that leads out of it changes nothing.
    vtest::writeFile(programDir() + "fora.scp", "reg= 1,fora\r\n");
    Form1->Script = "start";
    join = "*../fora";
    // The file named here does exist, so the unchanged script is not due to a missing file.
    exec("mp_grupo g3,in,ana,falhou");
    EXPECT_EQ(Form1->Script, "start");
}

// A dead server or one that never answers: the run ends with the client's
// error, quickly, and nothing changes.
TEST_F(NetworkWordsTest, DeadOrSilentServerChangesNothing) {
    // Joins through the real service first, so that there is a group which the failures below must
    // not clear.
    join("g", "ana");
    vtest::SilentServer silent;
    const std::string dead = "http://127.0.0.1:" + std::to_string(vtest::deadPort()) + "/";
    // Bounds the wait for the silent server, well under the 1500 ms each line is allowed.
    Form1->Http().ReadTimeoutMs = 200;
    const Lines all = {"mp_getgrupos 10", "mp_getjogadores g,10", "mp_getreg 10,3", "mp_getobj chave",
                       "mp_getdtime 10,decdata", "qtdnotas 10,x", "loadnota 1,10,x", "gettxt 10,{root}varnelo/x",
                       "mp_grupo g,out,ana,falhou"};
    // Each of these lasts until the read time-out when the server is silent.
    const Lines some = {"mp_getreg 10,3", "gettxt 10,{root}varnelo/x", "mp_grupo g,out,ana,falhou"};
    for (const std::string& root : {dead, silent.root()}) {
        pointAt(root);
        // The line is taken by value because its {root} mark is replaced in place.
        for (std::string line : root == dead ? all : some) {
            SCOPED_TRACE(root + " " + line);
            if (const size_t t = line.find("{root}"); t != std::string::npos) line.replace(t, 6, root);
            for (int i = 10; i < 13; ++i) reg(i) = "old";
            const Lines objects = Form1->Objects;
            const auto started = std::chrono::steady_clock::now();
            // gettxt handles the failure itself and leaves its registers alone; the other
            // instructions pass the client's error on.
            if (line.rfind("gettxt", 0) == 0)
                exec(line);
            else
                EXPECT_THROW(exec(line), EHttpError);
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
            EXPECT_EQ(reg(10) + reg(11) + reg(12), "oldoldold");
            EXPECT_EQ(Form1->Objects, objects);
            EXPECT_EQ(Form3->MPGroup, "g");
        }
    }
    // The program goes on: the next line runs.
    exec("reg= 10,depois");
    EXPECT_EQ(reg(10), "depois");
}

TEST_F(NetworkWordsTest, ConnectionTestAsksTheService) {
    // getnet? jumps to its label when the service answers. "fim" stops the run before the label,
    // so a jump not taken ends with "off".
    Form1->ScriptLines = Lines{"getnet? on", "reg= 1,off", "fim", ":on", "reg= 1,on"};
    Form1->ScriptLine = 0;
    continueRun();
    EXPECT_EQ(reg(1), "on");
    pointAt("http://127.0.0.1:" + std::to_string(vtest::deadPort()) + "/");
    // ifnet# is the opposite: it jumps when the service cannot be reached, and the parameter after
    // the ampersand is set on the way.
    Form1->ScriptLines = Lines{"ifnet# off&Prm=9", "reg= 1,on", "fim", ":off", "reg= 1,off"};
    Form1->ScriptLine = 0;
    continueRun();
    EXPECT_EQ(reg(1), "off");
    EXPECT_EQ(Form1->Prm, "9");
}

TEST_F(NetworkWordsTest, GetDataEmptiesItsRegisterOnFailureAndLogClearStaysInTheFolder) {
    reg(7) = "old";
    exec("getdata 7,file:///etc/passwd");
    EXPECT_EQ(reg(7), "");
    // getdata leaves the register numbered RegisterCount alone, although it exists and the file
    // can be fetched.
    reg(Form1->RegisterCount) = "old";
    exec("getdata " + std::to_string(Form1->RegisterCount) + "," + svc->root() + "varnelo/texto.txt");
    EXPECT_EQ(reg(Form1->RegisterCount), "old");
    exec("logon diario");
    vtest::writeFile(advDir() + "diario.txt", "x\r\n");
    exec("logon clear");
    EXPECT_EQ(vtest::readFile(advDir() + "diario.txt"), "");
    // Naming a log outside the folder raises nothing yet; the error comes with the clear, which
    // has to open the file.
    exec("logon ../../fora");
    EXPECT_THROW(exec("logon clear"), EFOpenError);
    EXPECT_FALSE(vpath::fileExists(programDir() + "../fora.txt"));
}

// One file into the adventure folder: written whole or not at all, and never
// outside the folder.
TEST_F(NetworkWordsTest, DownloadFileStaysInTheFolder) {
    // An older file is in place, so the first case shows a replacement and the second that a
    // failed download keeps what is there.
    vtest::writeFile(advDir() + "texto.txt", "velho");
    // A value unlike the 5000 expected at the end, which shows that the download sets its own
    // time-out.
    Form1->Http().ReadTimeoutMs = 100;
    struct Case {
        std::string base, name;
        bool ok;
        std::string content;
    };
    const std::vector<Case> cases = {
        {svc->root() + "varnelo/", "texto.txt", true, "um\r\ndois\r\ntres\r\n"},
        {svc->root() + "nada/", "texto.txt", false, "um\r\ndois\r\ntres\r\n"},
        {svc->root() + "varnelo/", "../texto.txt", false, ""},
        {svc->root() + "varnelo/", "/tmp/texto.txt", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Form3->DownloadFile(c.base, advDir(), c.name), c.ok);
        // Refused names carry no expected content and are checked by their result alone.
        if (!c.content.empty()) {
            EXPECT_EQ(vtest::readFile(advDir() + "texto.txt"), c.content);
        }
    }
    EXPECT_FALSE(vpath::fileExists(programDir() + "texto.txt"));
    // The time-outs it sets stay on the main window's client.
    EXPECT_EQ(Form1->Http().ReadTimeoutMs, 5000);
}

// At the end of the program the group is left with a short wait, the shared
// objects are put down, and the saves still happen with the service gone.
TEST_F(NetworkWordsTest, LeavingAtTheEndPutsSharedObjectsDown) {
    join("g", "ana");
    Form1->Objects[3] = "ana";   // shared (tag 1 "*")
    Form1->Objects[11] = "ana";  // not shared
    // Forgets the requests of the join, so that only those sent while closing are counted.
    svc->clearRequests();
    destroyWindows();
    const auto seen = svc->requests();
    // One request to leave and one object put down. The map is held too, but without the star it
    // is not sent.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/varnelo/qmorv/MPentragrp.php");
    EXPECT_NE(seen[0].query.find("&Opc=out&Jog=ana%7Csala%7C&Tok="), std::string::npos);
    EXPECT_EQ(seen[1].path, "/varnelo/qmorv/MPputobj.php");
    // The key's place is now the room "sala" and no longer the nick.
    EXPECT_EQ(seen[1].fields.at("Txt"), "chave|Chave|uma chave|sala|chave.png|*||");
}

TEST_F(NetworkWordsTest, LeavingAtTheEndNeverBlocksTheSaves) {
    join("g", "ana");
    vtest::SilentServer silent;
    // Only the multiplayer address moves to the silent server, after a real join, so leaving at
    // the end meets a server that never replies.
    Form3->MPBaseURL = silent.root() + "varnelo/qmorv/";
    reg(4) = "guardado";
    const auto started = std::chrono::steady_clock::now();
    destroyWindows();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4000));
    const Lines saved = vlines::load(programDir() + "teste/teste.rgs");
    EXPECT_EQ(saved.at(4), "guardado");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
