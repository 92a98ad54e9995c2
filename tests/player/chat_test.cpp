// The multiplayer chat of floating window 1, against the real web service and
// against fixed replies.
#include <QTextBlock>

#include "common/text.h"
#include "interpreter/form3.h"
#include "player/form14.h"
#include "tests/interpreter/interp_support.h"
#include "tests/service_support.h"

namespace {

// Runs the chat panel in Form14 against a web service, using script instructions and direct calls
// to the panel's handlers. A line goes out through `send`, which fills the phrase field and calls
// its key handler; lines and players come back when `ChatterTimer` is called by hand, so no test
// waits for the clock. Both directions share the session kept in Form3 (token, player, group, last
// message number), and swapping those values lets one panel act as two players in turn. `pointAt`
// has to come before the first request.
class ChatTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        open();
        Form1->Posic = "praca";
    }
    void TearDown() override {
        InterpTest::TearDown();
        // The service is let go after the base teardown, so it still answers while the program is
        // being taken down. In tests that never start one the pointer is null and this does
        // nothing.
        svc.reset();
    }
    // The root must end in a slash, because the paths are joined to it as they are.
    static void pointAt(const std::string& root) {
        Form1->ServerURL = root;
        Form1->ServerAppURL = root + "varnelo/";
        Form3->MPBaseURL = root + "varnelo/qmorv/";
    }
    // The message box's lines, in the program's text.
    static Lines boxLines() {
        Lines out;
        const QTextDocument* d = Form14->Texto->document();
        for (QTextBlock b = d->firstBlock(); b.isValid(); b = b.next()) out.push_back(vtext::fromQ(b.text()));
        // An empty QTextDocument still has one block, so a single empty line is taken as an empty
        // box.
        if (out.size() == 1 && out[0].empty()) out.clear();
        return out;
    }
    static Lines players() {
        Lines out;
        for (int i = 0; i < Form14->Parts->count(); ++i) out.push_back(vtext::fromQ(Form14->Parts->item(i)->text()));
        return out;
    }
    void send(const std::string& text) {
        Form14->CreateChat();
        Form14->Frase->setText(vtext::toQ(text));
        Form14->FraseKeyPress();
    }
    std::unique_ptr<vtest::RunningService> svc;
};

TEST_F(ChatTest, TwoPlayersChat) {
    svc = std::make_unique<vtest::RunningService>();
    pointAt(svc->root());
    exec("multiplayer on");
    exec("mp_grupo g,in,ana,x");
    const std::string anaToken = Form3->MPToken;
    // Cleared so that a token found after the second login can only be bia's own.
    Form3->MPToken.clear();
    exec("mp_grupo g,in,bia,x");
    const std::string biaToken = Form3->MPToken;
    ASSERT_FALSE(biaToken.empty());

    // bia writes; what she typed reaches the service as typed.
    send(W("olá & até já"));
    EXPECT_EQ(Form14->Frase->text(), QString());
    // A sent line is not put in the sender's box at once.
    EXPECT_TRUE(boxLines().empty());
    const auto seen = svc->requests().back();
    EXPECT_EQ(seen.path, "/varnelo/qmorv/MPputmsg.php");
    EXPECT_EQ(seen.query, "Pfx=teste&Grupo=g&Posic=praca&Nick=bia&Tok=" + biaToken);
    EXPECT_EQ(seen.fields.at("Texto"), W("olá & até já"));

    // ana polls: the players and bia's line, once.
    Form3->MPPlayer = "ana";
    Form3->MPToken = anaToken;
    // From 0 the poll takes every message; the number it leaves behind keeps the second poll from
    // adding bia's line again.
    Form3->MPLastMsg = 0;
    Form14->ChatterTimer();
    EXPECT_EQ(players(), (Lines{"ana", "bia"}));
    EXPECT_EQ(boxLines(), (Lines{"bia", W("olá & até já"), ""}));
    EXPECT_GT(Form3->MPLastMsg, 0);
    Form14->ChatterTimer();
    EXPECT_EQ(boxLines().size(), 3u);

    // Without the session the service refuses the line, and the box says so.
    Form3->MPToken.clear();
    send("oi");
    // Index 3 is the first line after the three that the poll wrote.
    EXPECT_EQ(boxLines().at(3), "ERRO: ERRO: sessao invalida");
}

TEST_F(ChatTest, SendChecksNickAndGroupAndKeepsTheLineWhenTheServiceIsGone) {
    pointAt("http://127.0.0.1:" + std::to_string(vtest::deadPort()) + "/");
    send("oi");
    // Group, nick and connection are checked in that order. Each refusal adds its message and an
    // empty line, so the messages stand at 0, 2 and 4.
    EXPECT_EQ(boxLines(), (Lines{W("ERRO: Não está em um grupo."), ""}));
    Form3->MPGroup = "g";
    send("oi");
    EXPECT_EQ(boxLines().at(2), W("ERRO: Não definiu um apelido (nick) para jogar."));
    Form3->MPPlayer = "ana";
    send("oi");
    EXPECT_EQ(boxLines().at(4), W("ERRO: Sem conexão!!!"));
    EXPECT_EQ(Form14->Frase->text(), QStringLiteral("oi"));
    // The poll with the service gone leaves the panel as it was.
    Form14->Parts->addItem("ana");
    Form14->ChatterTimer();
    EXPECT_EQ(players(), (Lines{"ana"}));
}

TEST_F(ChatTest, PollReadsGroupsOfThreeLines) {
    // Declared before the fake service, whose handler reads them by reference at each request, so
    // they outlive it.
    std::string playersReply, messages;
    vtest::FixedReplies fake([&](const std::string& path) {
        return path.find("MPgetjgs") != std::string::npos ? playersReply : messages;
    });
    pointAt(fake.root());
    Form14->CreateChat();
    Form14->Parts->addItem("velho");
    struct Case {
        std::string players, messages;
        int lastBefore;
        Lines parts, box;
        int lastAfter;
    };
    // A group is a "*|number" line, a nick and a text. In the second case message 4 is not above 6
    // and is skipped, 7 is blank and leaves no line, and 8 has no nick, so its text stands alone
    // without the closing empty line. A reply cut off after the nick still counts, while one whose
    // first line is no header is dropped whole. The player list comes out sorted, and "ERRO"
    // leaves it alone.
    const std::vector<Case> cases = {
        {"ERRO", "*|5\r\nana\r\noi\r\n*|6\r\nbia\r\nola\r\n", 0, {"velho"}, {"ana", "oi", "", "bia", "ola", ""}, 6},
        {"*\r\nzeca\r\nana", "*|4\r\nx\r\nvelha\r\n*|7\r\n\r\n\r\n*|8\r\n\r\nsem cabeca", 6, {"ana", "zeca"},
         {"sem cabeca"}, 8},
        {"*", "*|9\r\nana", 0, {}, {"ana", ""}, 9},
        {"*", "lixo\r\n*|3\r\nana\r\noi", 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messages);
        // Empties the message box but not the player list, which is why "velho" is still there in
        // the first case.
        Form14->ChatOff();
        playersReply = c.players;
        messages = c.messages;
        Form3->MPLastMsg = c.lastBefore;
        Form14->ChatterTimer();
        EXPECT_EQ(players(), c.parts);
        EXPECT_EQ(boxLines(), c.box);
        EXPECT_EQ(Form3->MPLastMsg, c.lastAfter);
    }
    EXPECT_TRUE(fake.root().size() > 0);
}

TEST_F(ChatTest, ChatInstructionShowsHidesAndLaysOutThePanel) {
    Form14->resize(500, 400);
    exec("mp_chat 10,20,400,300,40,3");
    EXPECT_EQ(Form14->Chat->geometry(), QRect(10, 20, 400, 300));
    EXPECT_EQ(Form14->Parts->geometry(), QRect(0, 0, 100, 260));
    // The box takes what the list and a gap of 5 leave: 400 - 105 = 295 wide, and 300 - 40 = 260
    // high above the phrase field.
    EXPECT_EQ(Form14->Texto->geometry(), QRect(105, 0, 295, 260));
    EXPECT_EQ(Form14->Frase->geometry(), QRect(0, 260, 400, 40));
    EXPECT_EQ(Form14->Chatter.interval(), 3000);
    exec("mp_chat on");
    EXPECT_TRUE(Form14->isVisible());
    EXPECT_TRUE(Form14->Chat->isVisible());
    EXPECT_TRUE(Form14->Chatter.enabled());
    Form14->Texto->append("linha");
    exec("mp_chat off");
    EXPECT_FALSE(Form14->isVisible());
    EXPECT_FALSE(Form14->Chatter.enabled());
    EXPECT_TRUE(Form14->Texto->toPlainText().isEmpty());
    // Window 1 grows to hold a panel larger than itself.
    exec("mp_chat 50,40,600,500,30,2");
    // The panel's offset counts too: 50 + 600 and 40 + 500.
    EXPECT_EQ(Form14->size(), QSize(650, 540));
    // A poll time that is no number, or none, is one second.
    exec("mp_chat 0,0,,,,x");
    EXPECT_EQ(Form14->Chatter.interval(), 1000);
    // With width and height left blank the panel takes the window's own size.
    EXPECT_EQ(Form14->Chat->size(), Form14->size());
}

}  // namespace
