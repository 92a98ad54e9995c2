// The multiplayer chat in floating window 1: the group's players, the
// messages received and the input line; a poll fetches players and new
// messages while the chat is on.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "common/colour.h"
#include "common/lines.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/form3.h"
#include "interpreter/net_support.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "player/form1.h"
#include "player/form14.h"

namespace {

// A poll every two seconds must not hold the windows for the default five
// while the service does not answer.
constexpr int kChatTimeoutMs = 2000;
// The interval in force until ChatLayout sets one.
constexpr int kDefaultPollMs = 2000;

// The message box hands a click or a key on to the input line.
class ChatText : public QTextEdit {
public:
    explicit ChatText(QWidget* parent) : QTextEdit(parent) {}

protected:
    // The base class acts first, so selecting text still works; only then does the focus move to
    // the input line.
    void mousePressEvent(QMouseEvent* e) override {
        QTextEdit::mousePressEvent(e);
        focusInput();
    }
    void keyPressEvent(QKeyEvent* e) override {
        QTextEdit::keyPressEvent(e);
        focusInput();
    }

private:
    // Both pointers are tested because Texto exists before Frase does, and Form14 can be null.
    void focusInput() {
        if (Form14 && Form14->Frase) Form14->Frase->setFocus();
    }
};

QColor colourOf(const std::string& text, TColor fallback) { return toQColor(vcolour::fromTextDef(text, fallback)); }

// Appends one block at the end of the box. A new document already holds one empty block, so the
// first line goes into it instead of opening a second. The "chatLines" property counts the lines
// added, since an empty first line leaves the document looking untouched: after it the count is 1,
// and the next line gets its own block.
void addLine(QTextEdit* box, const std::string& text, bool header) {
    QTextCursor cur(box->document());
    cur.movePosition(QTextCursor::End);
    const bool first = box->document()->blockCount() == 1 && box->document()->firstBlock().text().isEmpty() &&
                       box->property("chatLines").toInt() == 0;
    if (!first) cur.insertBlock();
    box->setProperty("chatLines", box->property("chatLines").toInt() + 1);
    QTextCharFormat f;
    f.setFontWeight(header ? QFont::Bold : QFont::Normal);
    // The text line goes in the box's own colour, a header in the link colour.
    f.setForeground(header ? colourOf(Form1->LinkColor, clBlack) : box->palette().color(QPalette::Text));
    cur.insertText(vtext::toQ(text), f);
}

// The count goes back to 0 with the text; otherwise the next line would start below an empty
// block.
void clearBox(QTextEdit* box) {
    box->clear();
    box->setProperty("chatLines", 0);
}

int numberOr(const std::string& s, int fallback) { return vstr::tryToInt(s).value_or(fallback); }

}  // namespace

// Creates the client at the first request and keeps it for later ones; chatHttp_ owns it.
HttpClient& TForm14::Http() {
    if (!chatHttp_) {
        chatHttp_ = std::make_unique<HttpClient>();
        chatHttp_->Accept = "text/html, */*";
        chatHttp_->UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
        chatHttp_->ConnectTimeoutMs = kChatTimeoutMs;
        chatHttp_->ReadTimeoutMs = kChatTimeoutMs;
    }
    return *chatHttp_;
}

void TForm14::SetHttpHeaders() {
    Http().setServiceHeaders();
}

// Builds the panel once and returns at once on later calls. The other chat methods call it first,
// so they can use Parts, Texto and Frase whichever of them runs first. Qt's parent links own the
// widgets. The timer is set up here but not started.
void TForm14::CreateChat() {
    if (Chat) return;
    Chat = new QWidget(this);
    Chat->setObjectName("Chat");
    Chat->setAutoFillBackground(true);
    Chat->hide();
    Parts = new QListWidget(Chat);
    Parts->setObjectName("Parts");
    Parts->setSortingEnabled(true);
    Texto = new ChatText(Chat);
    Texto->setObjectName("Texto");
    Texto->setReadOnly(true);
    Texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Frase = new QLineEdit(Chat);
    Frase->setObjectName("Frase");
    Frase->setFont(QFont(QStringLiteral("Courier New")));
    // Frase is also the context object, so the connection ends with it.
    QObject::connect(Frase, &QLineEdit::returnPressed, Frase, [this] { vapp::guarded([this] { FraseKeyPress(); }); });
    Chatter.setInterval(kDefaultPollMs);
    Chatter.onTimer = [this] { vapp::guarded([this] { ChatterTimer(); }); };
    // Until a script lays it out, the panel fills the window.
    const int w = width(), h = height(), ih = 50;
    Chat->setGeometry(0, 0, w, h);
    // A quarter goes to the players and the rest to the messages, less a gap: a width of 400 gives
    // a list of 100 and a box of 295 starting at 105.
    const int lw = w / 4;
    Parts->setGeometry(0, 0, lw, std::max(0, h - ih));
    const int tw = std::max(0, 3 * lw - 5);
    Texto->setGeometry(w - tw, 0, tw, std::max(0, h - ih));
    Frase->setGeometry(0, std::max(0, h - ih), w, ih);
}

void TForm14::ChatOn() {
    CreateChat();
    show();
    Chat->show();
    // Above the window's own picture and hot areas.
    Chat->raise();
    vapp::processMessages();
    Form::bringToFront(this);
    Parts->setFocus();
    // The first poll comes one full interval later, not at once.
    Chatter.setEnabled(true);
}

// Stops the polling and hides the whole window, not just the panel. The messages are cleared, but
// MPLastMsg stays, so a later ChatOn goes on from that number.
void TForm14::ChatOff() {
    CreateChat();
    Chatter.setEnabled(false);
    Chat->hide();
    hide();
    clearBox(Texto);
}

// Places and styles the panel from a script's texts. Position and size follow the zoom of Form3,
// or 1.0 without it; the input line's height and the poll interval do not.
void TForm14::ChatLayout(const std::string& px, const std::string& py, const std::string& pw, const std::string& ph,
                         const std::string& pih, const std::string& psec) {
    CreateChat();
    const double zoom = Form3 ? Form3->Zoom : 1.0;
    auto scaled = [zoom](long long v) {
        const double s = static_cast<double>(v) * zoom;
        // Converting a double outside int's range is undefined, so the value is limited first. The
        // limit also keeps sums such as x + w from overflowing.
        return static_cast<int>(std::clamp(s, -1e6, 1e6));
    };
    const int x = scaled(numberOr(px, 0)), y = scaled(numberOr(py, 0));
    // With a window of 400 and a zoom of 1.5, an empty text gives 600, "200" gives 300, and a text
    // that is no number gives 400, the window's size unscaled.
    auto side = [&](const std::string& p, int window) {
        if (p.empty()) return scaled(window);
        const auto v = vstr::tryToInt(p);
        return v ? scaled(*v) : window;
    };
    const int w = std::max(0, side(pw, width())), h = std::max(0, side(ph, height()));
    const int ih = std::clamp(numberOr(pih, 50), 0, 100000);
    // A poll at least every second, at most every hour.
    const int seconds = std::clamp(numberOr(psec, 1), 1, 3600);
    Chatter.setInterval(seconds * 1000);

    TForm1& f = *Form1;
    Chat->setGeometry(x, y, w, h);
    // Window 1 grows to hold the whole panel: a chat cut off by its window
    // could not be read or typed in.
    if (x >= 0 && y >= 0 && (width() < x + w || height() < y + h))
        resize(std::max(width(), x + w), std::max(height(), y + h));
    QPalette pal = Chat->palette();
    pal.setColor(QPalette::Window, colourOf(f.BgColor, clWhite));
    Chat->setPalette(pal);

    const int lw = w / 4;
    const int th = std::max(0, h - ih);
    Parts->setFrameShape(QFrame::NoFrame);
    Texto->setFrameShape(QFrame::NoFrame);
    Parts->setGeometry(0, 0, lw, th);
    const int tw = std::max(0, 3 * lw - 5);
    Texto->setGeometry(w - tw, 0, tw, th);
    Frase->setGeometry(0, th, w, ih);

    QFont font(vtext::toQ(f.FontName));
    if (f.FontSize > 0) font.setPointSize(f.FontSize);
    for (QWidget* box : {static_cast<QWidget*>(Parts), static_cast<QWidget*>(Texto)}) {
        box->setFont(font);
        QPalette p = box->palette();
        p.setColor(QPalette::Text, colourOf(f.TextColor, clBlack));
        p.setColor(QPalette::Base, colourOf(f.BgColor, clWhite));
        box->setPalette(p);
    }
    // Rows follow the font size: 12 gives 20 pixels.
    Parts->setStyleSheet(QStringLiteral("QListWidget::item { height: %1px; }").arg(std::max(0, f.FontSize + 8)));
    if (f.InputReg) {
        Frase->setFont(f.InputReg->font());
        Frase->setPalette(f.InputReg->palette());
        Frase->setFrame(f.InputReg->frameShape() != QFrame::NoFrame);
    }
}

// Sends the typed line. Without a nick or a group nothing is sent; if both are missing, the group
// message replaces the nick one.
void TForm14::FraseKeyPress() {
    CreateChat();
    TForm3& mp = *Form3;
    std::string error;
    if (mp.MPPlayer.empty()) error = W("Não definiu um apelido (nick) para jogar.");
    if (mp.MPGroup.empty()) error = W("Não está em um grupo.");
    if (error.empty()) {
        SetHttpHeaders();
        std::string reply;
        try {
            reply = Http().postMultipart(
                mp.MPBaseURL + "MPputmsg.php?Pfx=" + vnet::enc(Form1->AdvName) + "&Grupo=" + vnet::enc(mp.MPGroup) +
                    "&Posic=" + vnet::enc(Form1->Posic) + "&Nick=" + vnet::enc(mp.MPPlayer) +
                    mp.MPTokenField(mp.MPGroup),
                {{"Texto", vtext::fromQ(Frase->text()), "", ""}});
        } catch (const EHttpError&) {
            // The typed line stays for another try.
            addLine(Texto, W("ERRO: Sem conexão!!!"), false);
            addLine(Texto, "", false);
            return;
        }
        // Cleared before the reply is examined, so a line the service refuses does not stay,
        // unlike one that failed to connect.
        Frase->clear();
        // A reply starting with "*" means success and adds nothing to the box; any other reply is
        // shown as the error.
        if (!reply.empty() && reply[0] == '*') return;
        error = reply;
    }
    addLine(Texto, "ERRO: " + error, false);
    addLine(Texto, "", false);
}

// Fetches the players, then the new messages, as two requests. If the first fails, the second is
// not made.
void TForm14::ChatterTimer() {
    CreateChat();
    TForm3& mp = *Form3;
    const std::string query = "?Pfx=" + vnet::enc(Form1->AdvName) + "&Grupo=" + vnet::enc(mp.MPGroup) + "&Posic=" +
                              vnet::enc(Form1->Posic) + "&Nick=" + vnet::enc(mp.MPPlayer) +
                              mp.MPTokenField(mp.MPGroup);
    // A request that fails leaves the panel as it was; the next tick tries again.
    try {
        Lines players = vlines::split(Http().get(mp.MPBaseURL + "MPgetjgs.php" + query));
        // Only a reply whose first line is "*" replaces the list; any other leaves the shown names
        // alone.
        if (!players.empty() && players[0] == "*") {
            players.erase(players.begin());
            Parts->clear();
            for (const std::string& p : players) Parts->addItem(vtext::toQ(p));
        }
    } catch (const EHttpError&) {
        return;
    }
    vapp::processMessages();
    // Handling pending events can close windows, so both pointers are tested again before mp or a
    // member is used.
    if (!Form3 || !Form14) return;
    std::string reply;
    try {
        reply = Http().get(mp.MPBaseURL + "MPgetmsg.php" + query + "&NuMsg=" + std::to_string(mp.MPLastMsg));
    } catch (const EHttpError&) {
        return;
    }
    vapp::processMessages();
    if (!Form3 || !Form14) return;
    const Lines lines = vlines::split(reply);
    // Messages come as groups of three lines: "*|" with a number, a header and a text. The first
    // group without that mark ends the loop, as an empty last line would.
    for (size_t i = 0; i < lines.size(); i += 3) {
        const std::string& mark = lines[i];
        if (mark.size() < 2 || mark[0] != '*' || mark[1] != '|') break;
        const int n = numberOr(mark.substr(2), 0);
        // Lower numbers are skipped, an equal one is not: with MPLastMsg at 7, "*|6" is passed
        // over and "*|7" is shown. An unreadable number counts as 0.
        if (n < mp.MPLastMsg) continue;
        // A reply cut short gives empty texts here instead of reading past the end.
        const std::string header = i + 1 < lines.size() ? lines[i + 1] : std::string();
        const std::string text = i + 2 < lines.size() ? lines[i + 2] : std::string();
        if (!header.empty()) addLine(Texto, header, true);
        if (!text.empty()) addLine(Texto, text, false);
        if (!header.empty()) addLine(Texto, "", false);
        // Kept on Form3 and sent as NuMsg by the next poll.
        mp.MPLastMsg = n;
        Texto->verticalScrollBar()->setValue(Texto->verticalScrollBar()->maximum());
    }
}
