// Page "Quintaria" of the status window: copies the open adventure to the web
// service (the script in the editor, an object, the settings, a picture, a
// sound, or all of it) and opens its online page in the browser. The password
// and the index live in the desktop's secret store, never in a file.
#include <QDir>
#include <QFont>
#include <QShowEvent>
#include <algorithm>

#include "common/errors.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/net_support.h"
#include "platform/app.h"
#include "platform/http.h"
#include "platform/secrets.h"
#include "platform/shell.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/menu2.h"

namespace {

// The low byte is red, so 0x0000FF is full red and 0x000080 a dark one. The LED is maroon at rest,
// green when an upload begins and red while UploadFile sends.
constexpr TColor kMaroon = 0x000080;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kRed = 0x0000FF;
// Index of the login in Menu2->StateList, counted from 0.
constexpr int kLoginLine = 7;

// Up to (not including) the first ".".
std::string stem(const std::string& name) { return name.substr(0, name.find('.')); }

// The line break goes between lines, not after the last: two lines give one "\r\n", and an empty
// list gives an empty text.
std::string joinLines(const Lines& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
    return out;
}

// A caption of another page of the tools window, found by its name; empty
// while that page does not exist.
std::string toolsCaption(const char* name) {
    // The picture and sound uploads take the empty result as "no file chosen" and stop with a
    // message.
    if (!Form2) return {};
    const auto* l = Form2->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? vtext::fromQ(l->text()) : std::string();
}

// "Ok" is the one success reply.
bool accepted(const std::string& reply) { return reply == "Ok"; }

}  // namespace

// The fields are filled again at each show, so createUploadPage must have made them before the
// window first appears.
void TForm2z::showEvent(QShowEvent* e) {
    Form::showEvent(e);
    vapp::guarded([this] { LoadLoginFields(); });
}

// Script names are appended directly, hence the closing slash; ServerURL has to bring its own.
std::string TForm2z::UploadServerBase() const { return (Form1 ? Form1->ServerURL : std::string()) + "varnelo/qmorv/"; }

// Builds the page's controls and connects them to the handlers. All of them are children of the
// page, which deletes them with itself; the members only point at them.
void TForm2z::createUploadPage() {
    QWidget* pg = Abook->addPage("Quintaria");
    auto label = [pg](const char* name, const std::string& text, int x, int y, int w) {
        auto* l = new QLabel(vtext::toQ(text), pg);
        l->setObjectName(name);
        l->setGeometry(x, y, w, 16);
        return l;
    };
    auto edit = [pg](const char* name, int y, bool masked) {
        auto* e = new QLineEdit(pg);
        e->setObjectName(name);
        e->setGeometry(60, y, 120, 20);
        if (masked) {
            // Character code 35 is "#", shown in place of each typed letter.
            e->setEchoMode(QLineEdit::Password);
            e->setStyleSheet(QStringLiteral("lineedit-password-character: 35;"));
        }
        return e;
    };
    Label23 = label("Label23", "Quintaria", 8, 6, 120);
    Label23->setFont(QFont(QString(), 12, QFont::Bold));
    Label25 = label("Label25", "<<", 210, 6, 24);
    Label25->setCursor(Qt::PointingHandCursor);
    label("lbLogin", "Login:", 8, 34, 50);
    Log = edit("Log", 32, false);
    label("lbSenha", "Senha:", 8, 58, 50);
    Sen = edit("Sen", 56, true);
    label("lbIdx", "Idx:", 8, 82, 50);
    Idx = edit("Idx", 80, true);
    Fm2z = new Picture(pg, "Fm2z");
    Fm2z->setGeometry(186, 58, 16, 16);
    setWidgetColor(Fm2z, 0x808080);
    Led = label("Led", "", 210, 34, 15);
    Led->setFixedSize(15, 8);
    Led->setAutoFillBackground(true);
    setLed(kMaroon);
    G1 = new QProgressBar(pg);
    G1->setObjectName("G1");
    G1->setTextVisible(false);
    G1->setGeometry(40, 0, 150, 8);
    G1->hide();

    // One row of the button table. pic and lab point at the members that the loop below fills, so
    // later code can reach each control by its member name.
    struct Action {
        const char* button;
        const char* caption;
        std::string text;
        Picture** pic;
        QLabel** lab;
        void (TForm2z::*handler)();
    };
    // The order of the rows is their order on the page: the first at y 116, the seventh at 416.
    const Action actions[] = {
        {"btSaveScp", "Lb26", "Criar / Salvar script no servidor QN.", &btSaveScp, &Lb26, &TForm2z::btSaveScpClick},
        {"btSaveObj", "Lb28", "Criar / Salvar objeto no servidor QN.", &btSaveObj, &Lb28, &TForm2z::btSaveObjClick},
        {"btSavImg", "Lb27", "Salvar imagem no servidor do QN", &btSavImg, &Lb27, &TForm2z::btSavImgClick},
        {"Image3", "Lb29", "Salvar som no servidor do QN", &Image3, &Lb29, &TForm2z::Image3Click},
        {"btDdx", "Lb31", W("Salvar os dados default de inicialização no QN"), &btDdx, &Lb31, &TForm2z::btDdxClick},
        {"btTudo", "Lb32", "Converter o jogo todo para o modelo QN", &btTudo, &Lb32, &TForm2z::btTudoClick},
        {"Browser", "Label30", "Executar no navegador", &Browser, &Label30, &TForm2z::BrowserClick},
    };
    int y = 116;
    for (const Action& a : actions) {
        *a.pic = new Picture(pg, a.button);
        (*a.pic)->setGeometry(8, y, 24, 16);
        setWidgetColor(*a.pic, 0xC0C0C0);
        (*a.pic)->setCursor(Qt::PointingHandCursor);
        // Copied out of the row because the table is local to this method and gone by the time of
        // a click.
        auto handler = a.handler;
        (*a.pic)->onClick = [this, handler] { vapp::guarded([this, handler] { (this->*handler)(); }); };
        *a.lab = label(a.caption, a.text, 38, y, 200);
        (*a.lab)->setWordWrap(true);
        (*a.lab)->setFixedHeight(30);
        // A row's caption takes 30 of the 50 pixels. The progress bar uses the gap: with a caption
        // at 116 it sits at 156, is 8 high and ends before the next row at 166.
        y += 50;
    }
    Fm2z->onClick = [this] { vapp::guarded([this] { Fm2zClick(); }); };
    // "<<" goes back to the status page.
    auto* back = new Picture(pg, "Label25Area");
    // A QLabel has no click signal, so a picture of the same size, created later and thus lying
    // above it, takes the click.
    back->setGeometry(Label25->geometry());
    back->onClick = [this] { Abook->setCurrentIndex(0); };
    for (QLineEdit* e : {Log, Sen, Idx}) {
        // Enter raises both signals, so LogExit then runs twice with the same values. setText
        // raises neither, so LoadLoginFields does not write back what it has just read.
        QObject::connect(e, &QLineEdit::returnPressed, e, [this] { vapp::guarded([this] { LogKeyPress(); }); });
        QObject::connect(e, &QLineEdit::editingFinished, e, [this] { vapp::guarded([this] { LogExit(); }); });
    }
}

// Painted at once, because an upload holds this thread until its reply arrives and a queued
// repaint would show too late.
void TForm2z::setLed(TColor c) {
    setWidgetColor(Led, c);
    Led->repaint();
}

// Does nothing while the tools window or its message line does not exist. The immediate repaint
// lets the text appear before a blocking request.
void TForm2z::showMsg(const std::string& text) {
    if (!Form2 || !Form2->Msg) return;
    Form2->Msg->setText(vtext::toQ(text));
    Form2->Msg->repaint();
}

// Lb32 and Label30 are left out because their handlers do not go through uploadChecks, the place
// where a caption gets marked.
void TForm2z::ResetUploadLabels() {
    for (QLabel* l : {Lb26, Lb27, Lb28, Lb29, Lb31}) {
        QFont f = l->font();
        f.setBold(false);
        f.setUnderline(false);
        l->setFont(f);
    }
}

// The login comes from the state list, and the field keeps its text when the list has fewer than 8
// lines. The password and the index come from the secret store.
void TForm2z::LoadLoginFields() {
    if (Menu2 && Menu2->StateList.size() > kLoginLine) Log->setText(vtext::toQ(Menu2->StateList[kLoginLine]));
    Sen->setText(vtext::toQ(vsecrets::read(vsecrets::kUploadPassword)));
    Idx->setText(vtext::toQ(vsecrets::read(vsecrets::kUploadIndex)));
}

void TForm2z::LogKeyPress() { LogExit(); }

// Saves all three values whichever field was left. A short state list is first grown to
// kStateLines, since writing the login line past its end would be undefined behaviour.
void TForm2z::LogExit() {
    if (Menu2) {
        Lines& state = Menu2->StateList;
        if (state.size() < static_cast<size_t>(TMenu2::kStateLines)) state.resize(TMenu2::kStateLines);
        state[kLoginLine] = vtext::fromQ(Log->text());
        Menu2->SaveStateList();
    }
    vsecrets::store(vsecrets::kUploadPassword, vtext::fromQ(Sen->text()));
    vsecrets::store(vsecrets::kUploadIndex, vtext::fromQ(Idx->text()));
}

// Each field flips from its own current mode. Both start masked and change only here, so they stay
// in step.
void TForm2z::Fm2zClick() {
    for (QLineEdit* e : {Sen, Idx})
        e->setEchoMode(e->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

// The common start of the single uploads; false when a check failed.
bool TForm2z::uploadChecks(QLabel* caption) {
    // Marks the caption before checking, so it stays marked after a failed check too. The checks
    // run in order (login, password, adventure) and only the first failure is reported.
    ResetUploadLabels();
    QFont f = caption->font();
    f.setBold(true);
    f.setUnderline(true);
    caption->setFont(f);
    const std::string adv = Form2 ? vtext::fromQ(Form2->lbNoAdv->text()) : std::string();
    if (Log->text().isEmpty()) {
        showMsg("Faltou login...");
        return false;
    }
    if (Sen->text().isEmpty()) {
        showMsg("Faltou senha...");
        return false;
    }
    // A missing Form2 leaves adv empty and ends here as well, so the handlers may use Form2
    // without a test once this method has returned true. The text "..." counts as no adventure.
    if (adv.empty() || adv == "...") {
        showMsg(W("Nome inválido para script..."));
        return false;
    }
    return true;
}

// Sends one text as a form and returns the server's reply. query must begin with "&" and have its
// values encoded already, because it is appended as it stands. The reply is trimmed since
// accepted() compares the whole text with "Ok".
std::string TForm2z::postText(const std::string& script, const std::string& query, const Lines& text) {
    // The password travels in the body, never in the address.
    const std::string url = UploadServerBase() + script + "?Login=" + vnet::enc(vtext::fromQ(Log->text())) + query;
    return vstr::trim(Form2->Http().postMultipart(
        url, {{"Senha", vtext::fromQ(Sen->text()), "", ""}, {"texto", joinLines(text), "", ""}}));
}

// Sends one file of the adventure folder, picture or sound, under the same form field. It returns
// the trimmed reply without judging it; telling a refusal from a success is left to the caller.
std::string TForm2z::UploadFile(const std::string& file) {
    setLed(kRed);
    std::string reply;
    try {
        // Resolved within the try, so that an error over the path also puts the LED back.
        const std::string path = vpath::inside(Form1->AdvDir, file);
        // The open adventure's own name comes first; the caption in the tools window serves only
        // when that name is empty.
        const std::string adv = Form1->AdvName.empty() && Form2 ? vtext::fromQ(Form2->lbNoAdv->text()) : Form1->AdvName;
        reply = vstr::trim(Form2->Http().postMultipart(
            UploadServerBase() + "vrnPtImg.php?Login=" + vnet::enc(vtext::fromQ(Log->text())) + "&Pfx=" +
                vnet::enc(adv) + "&Arq=" + vnet::enc(file),
            {{"Senha", vtext::fromQ(Sen->text()), "", ""}, {"Img", "", path, "image/jpg"}}));
    } catch (...) {
        // The LED returns to rest before the error goes on to the caller, which learns of the
        // failure as an exception and not as a reply.
        setLed(kMaroon);
        throw;
    }
    setLed(kMaroon);
    return reply;
}

namespace {

// Ends a single upload: a refusal is reported as one, never as the completion.
void finishSingle(TForm2z& z, const std::string& reply, const std::string& done,
                  void (TForm2z::*show)(const std::string&)) {
    (z.*show)(accepted(reply) ? done : "Upload recusado pelo servidor: " + reply);
}

}  // namespace

// Uploads the text as it stands in the editor, so changes not yet saved to disk go along.
void TForm2z::btSaveScpClick() {
    if (!uploadChecks(Lb26)) return;
    setLed(kGreen);
    G1->setRange(0, 1);
    G1->setValue(0);
    G1->move(G1->x(), Lb26->y() + 40);
    G1->show();
    // Cut at the first dot: "start.scp" becomes "start", and "a.b.scp" becomes "a".
    const std::string name = stem(vtext::fromQ(Form2->lbEd->text()));
    const std::string adv = vtext::fromQ(Form2->lbNoAdv->text());
    const std::string reply = postText("vrnPtScp.php", "&Pfx=" + vnet::enc(adv) + "&Scp=" + vnet::enc(name),
                                       EditorLines(Form2->Fonte));
    G1->setValue(1);
    if (!accepted(reply)) showMsg(reply);
    // Handles waiting events so that the filled bar can be drawn before it is hidden below.
    vapp::processMessages();
    finishSingle(*this, reply, "Upload do script completo.", &TForm2z::showMsg);
    G1->hide();
    setLed(kMaroon);
}

// Unlike the script, the object is read from its .obj file in the adventure folder, so only what
// has been saved there is sent.
void TForm2z::btSaveObjClick() {
    if (!uploadChecks(Lb28)) return;
    setLed(kGreen);
    G1->setRange(0, 1);
    G1->setValue(0);
    G1->move(G1->x(), Lb28->y() + 40);
    G1->show();
    const std::string name = toolsCaption("lbNoOb");
    const std::string adv = vtext::fromQ(Form2->lbNoAdv->text());
    Memo1 = vlines::load(vpath::inside(Form1->AdvDir, name + ".obj"));
    const std::string reply =
        postText("vrnPtObj.php", "&Pfx=" + vnet::enc(adv) + "&Obj=" + vnet::enc(name), Memo1);
    G1->setValue(1);
    if (!accepted(reply)) showMsg(reply);
    vapp::processMessages();
    finishSingle(*this, reply, "Upload do objeto completo.", &TForm2z::showMsg);
    G1->hide();
    setLed(kMaroon);
}

// The settings are the .ini file named after the adventure: "castle" sends castle.ini from its
// folder.
void TForm2z::btDdxClick() {
    if (!uploadChecks(Lb31)) return;
    setLed(kGreen);
    G1->setRange(0, 1);
    G1->setValue(0);
    G1->move(G1->x(), Lb31->y() + 40);
    G1->show();
    showMsg(W("Espelhando as definições..."));
    const std::string adv = vtext::fromQ(Form2->lbNoAdv->text());
    Memo1 = vlines::load(vpath::inside(Form1->AdvDir, adv + ".ini"));
    const std::string reply = postText("vrnPtDef.php", "&Pfx=" + vnet::enc(adv), Memo1);
    G1->setValue(1);
    if (!accepted(reply)) showMsg(reply);
    vapp::processMessages();
    finishSingle(*this, reply, W("Upload dos parâmetros completo."), &TForm2z::showMsg);
    G1->hide();
    setLed(kMaroon);
}

void TForm2z::btSavImgClick() {
    if (!uploadChecks(Lb27)) return;
    // Tested before the LED and the bar change, so the early return has nothing to put back.
    const std::string file = toolsCaption("lbNoMid");
    if (file.empty()) {
        showMsg(W("Nome inválido para imagem..."));
        return;
    }
    setLed(kGreen);
    G1->setRange(0, 1);
    G1->setValue(0);
    G1->move(G1->x(), Lb27->y() + 40);
    G1->show();
    showMsg("Upload do arquivbo" + file + "...");
    const std::string reply = UploadFile(file);
    G1->setValue(1);
    finishSingle(*this, reply, "Upload da imagem completo.", &TForm2z::showMsg);
    G1->hide();
    setLed(kMaroon);
}

// Sends the chosen sound in each format that exists beside it. With "bell.mp3" chosen it looks for
// bell.wav, bell.mp3 and bell.ogg.
void TForm2z::Image3Click() {
    if (!uploadChecks(Lb29)) return;
    const std::string chosen = toolsCaption("lbNoMid");
    if (chosen.empty()) {
        showMsg(W("Nome inválido para som..."));
        return;
    }
    setLed(kGreen);
    G1->setRange(0, 3);
    G1->setValue(0);
    G1->move(G1->x(), Lb29->y() + 40);
    G1->show();
    const std::string base = stem(chosen);
    // Keeps the latest refusal while the remaining formats are still sent; one refusal is enough
    // to withhold the completion message.
    std::string refused;
    for (const char* ext : {".wav", ".mp3", ".ogg"}) {
        const std::string file = base + ext;
        // The name is checked to lie inside the folder before it is joined to AdvDir. A format
        // that is not there is skipped without a message.
        if (vpath::isInside(Form1->AdvDir, file) && vpath::fileExists(Form1->AdvDir + file)) {
            showMsg("Upload do arquivbo" + file + "...");
            const std::string reply = UploadFile(file);
            if (!accepted(reply)) refused = reply;
        }
        // Counts formats, not files sent, so the bar reaches 3 even when only one exists.
        G1->setValue(G1->value() + 1);
    }
    // "Ok" stands in for the separate replies when none was a refusal, so that finishSingle takes
    // its success branch.
    finishSingle(*this, refused.empty() ? "Ok" : refused, "Upload do som completo.", &TForm2z::showMsg);
    G1->hide();
    setLed(kMaroon);
}

// Returns bare file names without the folder, sorted ignoring case; callers join them to AdvDir.
// Without an open adventure the list is empty.
Lines TForm2z::ListFiles(const std::string& mask) {
    Lines out;
    if (!Form1 || Form1->AdvDir.empty()) return out;
    QDir dir(vtext::toQ(vpath::resolve(Form1->AdvDir)));
    // Names match their mask in any letter case, as the adventure files do.
    const QStringList names = dir.entryList({vtext::toQ(mask)}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& n : names) out.push_back(vtext::fromQ(n));
    return out;
}

// The masks must be the same set that btTudoClick sends, or the bar's range would not fit its
// steps. No file is counted twice, as a name has one ending.
int TForm2z::CountUploadFiles() {
    int n = 0;
    for (const char* mask : {"*.scp", "*.obj", "*.png", "*.gif", "*.jpg", "*.wav", "*.mp3", "*.ogg"})
        n += static_cast<int>(ListFiles(mask).size());
    return n;
}

// Sends the whole adventure in a fixed order: scripts, objects, settings, then pictures and
// sounds. It tests login and password itself because uploadChecks would also mark a caption.
void TForm2z::btTudoClick() {
    if (Log->text().isEmpty()) {
        showMsg("Faltou login...");
        return;
    }
    if (Sen->text().isEmpty()) {
        showMsg("Faltou senha...");
        return;
    }
    setLed(kGreen);
    const int total = CountUploadFiles();
    G1->move(G1->x(), Lb32->y() + 40);
    // The extra step is the settings file: 3 scripts, 2 objects and 7 pictures count as 12, so the
    // range ends at 13.
    G1->setRange(0, total + 1);
    G1->setValue(0);
    G1->show();
    setLed(kRed);
    const std::string adv = Form1->AdvName;
    std::string refused;
    // Uploads every file matching one mask as text. field names the query value that carries the
    // file's stem, so "door.obj" with "Obj" adds "&Obj=door".
    auto textStage = [&](const char* mask, const char* script, const char* field, const std::string& message) {
        lsFiles = ListFiles(mask);
        showMsg(message);
        for (const std::string& file : lsFiles) {
            Memo1 = vlines::load(vpath::inside(Form1->AdvDir, file));
            const std::string reply = postText(
                script, "&Pfx=" + vnet::enc(adv) + "&" + field + "=" + vnet::enc(stem(file)), Memo1);
            if (!accepted(reply)) {
                // A refused stage stops; the next stages still run.
                refused = reply;
                showMsg(reply);
                G1->hide();
                // Leaves only this lambda, not the click handler.
                return;
            }
            G1->setValue(G1->value() + 1);
            G1->repaint();
            // Lets the window redraw and react between two requests.
            vapp::processMessages();
        }
    };
    textStage("*.scp", "vrnPtScp.php", "Scp", "Espelhando os scripts...");
    textStage("*.obj", "vrnPtObj.php", "Obj", "Espelhando os objetos...");
    showMsg(W("Espelhando as definições..."));
    Memo1 = vlines::load(vpath::inside(Form1->AdvDir, adv + ".ini"));
    const std::string reply = postText("vrnPtDef.php", "&Pfx=" + vnet::enc(adv), Memo1);
    if (accepted(reply)) {
        G1->setValue(G1->value() + 1);
    } else {
        refused = reply;
        showMsg(reply);
    }
    vapp::processMessages();
    for (const char* ext : {"jpg", "png", "gif", "wav", "mp3", "ogg"}) {
        showMsg(std::string("Espelhando os arquivos ") + ext + "...");
        for (const std::string& file : ListFiles(std::string("*.") + ext)) {
            const std::string r = UploadFile(file);
            // A refused picture or sound does not end its group, unlike a refused text; the next
            // file is still sent.
            if (!accepted(r)) refused = r;
            G1->setValue(G1->value() + 1);
        }
    }
    // Only the last refusal of the whole run is named here, since each one overwrites the one
    // before.
    showMsg(refused.empty() ? std::string("Upload completo.") : "Upload recusado pelo servidor: " + refused);
    G1->hide();
    setLed(kMaroon);
}

// Needs no login or password, so it skips the checks of the uploads.
void TForm2z::BrowserClick() {
    const std::string adv = Form2 ? vtext::fromQ(Form2->lbNoAdv->text()) : std::string();
    const std::string name = Form2 ? stem(vtext::fromQ(Form2->lbEd->text())) : std::string();
    const std::string url = (Form1 ? Form1->ServerURL : std::string()) + "html/dalvorim/exevrn.php?Idx=" +
                            vnet::enc(vtext::fromQ(Idx->text())) + "&Pfx=" + vnet::enc(adv) + "&Scp=" + vnet::enc(name);
    // Without Form1 there is no server address and nothing to open it with, so the click has no
    // effect.
    if (Form1) Form1->OpenDocument(url, "");
}
