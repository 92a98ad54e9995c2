// Downloads from the web service into the adventure folder (the download page,
// a list of files with a gauge), jumps on the current position, and the text
// effect of the text box.
#include <QLabel>
#include <QProgressBar>

#include "common/errors.h"
#include "common/lines.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "interpreter/host.h"
#include "interpreter/words.h"
#include "platform/app.h"
#include "platform/http.h"
#include "player/form1.h"

namespace {

// The download gauge of the screen panel, made on first use.
QProgressBar* gauge() {
    TForm1& f = *Form1;
    if (!f.G1) {
        f.G1 = new QProgressBar(f.PanTel);
        f.G1->setObjectName(QStringLiteral("G1"));
        f.G1->setTextVisible(false);
        f.G1->setGeometry(376, 96, 120, 8);
        f.G1->hide();
    }
    return f.G1;
}

bool scriptExists(const std::string& name) {
    const std::string file = name + ".scp";
    return vpath::isInside(Form1->AdvDir, file) && vpath::fileExists(Form1->AdvDir + file);
}

}  // namespace

void registerDownloadWords(WordTable& t) {
    t.add("download", &TForm3::DoDownloadPage);
    t.add("downlist", &TForm3::DoDownList);
    t.add("ifloc=", &TForm3::DoIfLoc);
    t.add("ifpos=", &TForm3::DoIfLoc);
    t.add("ifloc#", &TForm3::DoIfLocNot);
    t.add("ifpos#", &TForm3::DoIfLocNot);
    t.add("efeito=", &TForm3::DoEffect);
    t.add("effect=", &TForm3::DoEffect);
}

bool TForm3::DownloadFile(const std::string& Base, const std::string& Folder, const std::string& FileName) {
    // Only names that stay inside the folder are written; nothing is started.
    if (FileName.empty() || !vpath::isInside(Folder, FileName)) return false;
    vapp::processMessages();
    try {
        // Written beside the old file as it arrives and renamed over it once complete.
        vhost::hooks().httpGetToFile(Base + FileName, Folder + FileName, DownloadTimeoutMs);
        return true;
    } catch (const VError&) {
        return false;
    }
}

TForm3::Flow TForm3::DoDownloadPage() {
    TForm1& f = *Form1;
    if (!f.Abok1->page("Down")) {
        QWidget* page = f.Abok1->addPage("Down");
        auto* caption = new QLabel(vtext::toQ(W("Atualizações e download...")), page);
        caption->setGeometry(20, 20, 400, 24);
    }
    f.Abok1->setActivePage("Down");
    return Flow::Done;
}

TForm3::Flow TForm3::DoDownList() {
    TForm1& f = *Form1;
    const std::string folder = RegValueOf(Prm1), list = RegValueOf(Prm2);
    const std::string p3 = RegValueOf(Prm3), p4 = RegValueOf(Prm4), p5 = RegValueOf(Prm5);
    if (folder.empty() || list.empty()) return Flow::Done;
    const std::string base = f.ServerURL + folder + "/";
    QProgressBar* g = gauge();
    const int left = p3.empty() ? 0 : vstr::toIntDef(p3, 0);
    const int top = p4.empty() ? 0 : vstr::toIntDef(p4, 20);
    const int width = vstr::toIntDef(p5, 20);
    g->setGeometry(std::clamp(left, -32768, 32767), std::clamp(top, -32768, 32767), std::clamp(width, 0, 32767),
                   g->height());
    g->setValue(0);

    f.SetHttpHeaders();
    std::string reply;
    try {
        reply = vhost::hooks().httpGet(base + list, DownloadTimeoutMs);
    } catch (const VError&) {
        return Flow::Done;
    }
    const Lines names = vlines::split(reply);
    g->setMinimum(0);
    g->setMaximum(std::max(0, static_cast<int>(std::min<size_t>(names.size(), INT32_MAX)) - 1));
    g->show();
    // The folder is taken once: a run started between two files may open
    // another adventure, and the list belongs to this one.
    const std::string dir = f.AdvDir;
    // "Stop everything" and the program's end end the whole list.
    const vapp::WaitMark mark;
    for (const std::string& name : names) {
        if (mark.over()) break;
        f.SetHttpHeaders();
        g->setValue(g->value() + 1);
        g->repaint();
        vapp::processMessages();
        DownloadFile(base, dir, name);
    }
    // A run during the downloads may have removed the gauge's window.
    if (Form1 && Form1->G1) Form1->G1->hide();
    return Flow::Done;
}

TForm3::Flow TForm3::DoIfLoc() {
    const std::string place = RegValueOf(Prm1), label = RegValueOf(Prm2);
    TraceLine += place;
    if (!scriptExists(place)) {
        TraceLine += W(" <--- script do local não existe");
        return Flow::Done;
    }
    if (place != Form1->Posic) return Flow::Done;
    if (FindLabel(label) < 0) {
        TraceLine += W(" <--- não existe este label no script");
        return Flow::Done;
    }
    return ConditionalJump(true, label);
}

TForm3::Flow TForm3::DoIfLocNot() {
    if (Prm1 == Form1->Posic) return Flow::Done;
    return ConditionalJump(true, Prm2, false, "", "");
}

TForm3::Flow TForm3::DoEffect() {
    const std::string p1 = RegValueOf(Prm1);
    TraceLine += p1;
    if (p1.empty() || p1 == "scrollup" || p1 == "direct" || p1 == "down" || p1 == "botton" || p1 == "direto")
        Form1->ScrollMode = p1;
    else
        TraceLine += W(" <- efeito não implementado");
    return Flow::Done;
}
