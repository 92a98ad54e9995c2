// The launcher's program update and instruction help pack.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/lines.h"
#include "common/paths.h"
#include "common/strutil.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/http.h"
#include "platform/page_builders.h"
#include "player/form1.h"
#include "tools/form2.h"
#include "tools/form5.h"
#include "tools/menu2.h"
#include "tools/tool_titlebar.h"
#include "tools/update_manifest.h"
#include "tools/web_commands.h"

namespace {
// The version check runs on every activation; it must never hold the windows
// for long when the service is slow.
constexpr int kCheckTimeoutMs = 1500;
constexpr const char* kList = "vrsvrn3.txt";
constexpr const char* kSignature = "vrsvrn3.sig";
// Files of an update wait here until every one has checked.
constexpr const char* kStaging = "atlz-novo";
// The files an update replaces wait here until every new one is in place.
constexpr const char* kAside = "atlz-velho";

class ActivationWatch : public QObject {
public:
    explicit ActivationWatch(TMenu2* menu) : QObject(menu), menu_(menu) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            // After the activation is handled, not inside it.
            QMetaObject::invokeMethod(
                menu_, [m = menu_] { V_GUARD(m->FormActivate()); }, Qt::QueuedConnection);
        return false;
    }

private:
    TMenu2* menu_;
};

std::string programVersion() { return Form1 ? vtext::fromQ(Form1->lbVrs->text()) : std::string(); }

void removeTree(const std::string& dir) { QDir(QString::fromStdString(vpath::resolve(dir))).removeRecursively(); }

// Lays the staged files of an update over the program folder's: all of them,
// or none. A file a listed one replaces is kept aside until every one is in
// place and put back when one cannot be; a listed name that is a folder (or
// anything but a file) in the program folder replaces nothing.
bool layDown(const std::string& exeDir, const std::string& staging, const std::string& aside,
             const vupdate::Manifest& m) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string exe = vpath::resolve(exeDir), from = vpath::resolve(staging);
    for (const auto& [name, hash] : m.files) {
        const fs::file_status st = fs::symlink_status(exe + name, ec);
        if (fs::exists(st) && !fs::is_regular_file(st)) return false;
    }
    removeTree(aside);
    if (!QDir().mkpath(QString::fromStdString(vpath::resolve(aside)))) return false;
    const std::string old = vpath::resolve(aside);
    struct Placed {
        std::string name;
        bool hadOld;
    };
    std::vector<Placed> placed;
    auto undo = [&] {
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            std::rename((exe + it->name).c_str(), (from + it->name).c_str());
            if (it->hadOld) std::rename((old + it->name).c_str(), (exe + it->name).c_str());
        }
        return false;
    };
    for (const auto& [name, hash] : m.files) {
        const bool hadOld = fs::exists(exe + name, ec);
        if (hadOld && std::rename((exe + name).c_str(), (old + name).c_str()) != 0) return undo();
        if (std::rename((from + name).c_str(), (exe + name).c_str()) != 0) {
            if (hadOld) std::rename((old + name).c_str(), (exe + name).c_str());
            return undo();
        }
        placed.push_back({name, hadOld});
    }
    return true;
}
}  // namespace

void TMenu2::createUpdateControls(QWidget* page) {
    btAtz = new Picture(page, "btAtz");
    btAtz->setGeometry(5, 290, 24, 16);
    btAtz->bitmap() = ToolTitleBar::facePicture(ToolTitleBar::Face::Reset, false);
    TitleBar->addPressPicture(btAtz, btAtz->bitmap(), ToolTitleBar::facePicture(ToolTitleBar::Face::Reset, true));
    btAtz->setCursor(Qt::PointingHandCursor);
    btAtz->onClick = [this] { V_GUARD(btAtzClick()); };
    lbAtz = vpage::captionLabel(page, "lbAtz", W("atualizar o Varnelo"), 33, 290);
    btAtz->hide();
    lbAtz->hide();

    G1 = new QProgressBar(page);
    G1->setObjectName("G1");
    G1->setTextVisible(false);
    G1->setGeometry(40, 141, 120, 8);
    G1->hide();

    btIns = new Picture(page, "btIns");
    btIns->setGeometry(5, 536, 24, 16);
    btIns->bitmap() = ToolTitleBar::facePicture(ToolTitleBar::Face::Plus, false);
    TitleBar->addPressPicture(btIns, btIns->bitmap(), ToolTitleBar::facePicture(ToolTitleBar::Face::Plus, true));
    btIns->setCursor(Qt::PointingHandCursor);
    btIns->onClick = [this] { V_GUARD(btInsClick()); };
    vpage::captionLabel(page, "lbIns", "pack ins", 33, 536);
    ckIns = new QCheckBox(vtext::toQ(W("todos")), page);
    ckIns->setObjectName("ckIns");
    ckIns->move(5, 556);
    stLog = vpage::captionLabel(page, "stLog", "", 5, 580);
    stLog->setMinimumWidth(190);

    installEventFilter(new ActivationWatch(this));
}

void TMenu2::FormActivate() {
    if (!Form1) return;
    // A client of its own: the short time-outs stay with the check.
    HttpClient h;
    h.setServiceHeaders();
    h.ConnectTimeoutMs = kCheckTimeoutMs;
    h.ReadTimeoutMs = kCheckTimeoutMs;
    std::string list;
    try {
        list = h.get(Form1->ServerAppURL + kList);
    } catch (const VError&) {
        return;  // offline or no list: nothing changes
    }
    const Lines lines = vlines::split(list);
    if (lines.empty()) return;
    const bool other = lines[0] != programVersion();
    btAtz->setVisible(other);
    lbAtz->setVisible(other);
}

void TMenu2::btAtzClick() {
    if (!Form1 || !Form2) return;
    const std::string exe = Form1->ExeDir;
    Form2->SetHttpHeaders();
    G1->setGeometry(40, 141, 120, 8);
    std::string list, signature;
    try {
        list = Form2->Http().get(Form1->ServerAppURL + kList);
        signature = Form2->Http().get(Form1->ServerAppURL + kSignature);
    } catch (const VError&) {
        return;
    }
    // Nothing of an update is fetched unless the maker signed its list, and
    // only a newer version: an old signed list never takes the program back.
    const auto manifest = vupdate::verify(list, signature, vupdate::publicKey());
    if (!manifest || vupdate::compareVersions(manifest->version, programVersion()) <= 0) return;
    // The update ends the program: unsaved text is settled before anything
    // is fetched, so that an end the author refuses leaves nothing half done.
    if (!Form1->MayEnd()) return;

    G1->setRange(0, static_cast<int>(manifest->files.size()));
    G1->setValue(0);
    G1->show();
    vapp::processMessages();
    const std::string staging = exe + kStaging + "/";
    removeTree(staging);
    QDir().mkpath(QString::fromStdString(vpath::resolve(staging)));
    bool complete = true;
    for (const auto& [name, hash] : manifest->files) {
        G1->setValue(G1->value() + 1);
        vapp::processMessages();
        if (!Form2->DownloadFile(Form1->ServerAppURL, staging, name) ||
            vupdate::fileSha256Hex(staging + name) != hash) {
            complete = false;
            break;
        }
    }
    // All or nothing: a file missing, not the one signed, or that cannot take
    // its place replaces nothing.
    const std::string aside = exe + kAside + "/";
    complete = complete && layDown(exe, staging, aside, *manifest);
    if (complete) {
        // The list and its signature as signed: the updater checks the package with them.
        vlines::writeAll(exe + kList, list);
        vlines::writeAll(exe + kSignature, signature);
    }
    removeTree(staging);
    removeTree(aside);
    G1->hide();
    vapp::processMessages();
    if (!complete) return;

    const std::string* updater = manifest->hashOf("atlz.zpp");
    if (vpath::fileExists(exe + "atlz.zpp")) CopyAdvFile(exe + "atlz.zpp", exe + "atlz.exe");
    vapp::processMessages();
    // Only a package and an updater that this signed list names are handed over.
    const std::string* package = manifest->hashOf("varnelo3.zpp");
    if (!package || vupdate::fileSha256Hex(exe + "varnelo3.zpp") != *package) return;
    if (!updater || vupdate::fileSha256Hex(exe + "atlz.exe") != *updater) return;
    // A download lands without the right to run; the signed updater gets it.
    std::error_code ec;
    std::filesystem::permissions(vpath::resolve(exe + "atlz.exe"),
                                 std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
    Form1->OpenDocument(exe + "atlz.exe", vupdate::guardWord() + " varnelo3 varnelo3.zpp");
    Form1->EndProgram();
}

void TMenu2::btInsClick() {
    if (!Form1 || !Form2) return;
    G1->setGeometry(95, 536, 100, 8);
    InsUrl = Form1->ServerURL + "varnelo/ins/";
    InsDir = Form1->ExeDir + "ins/";
    Form2->SetHttpHeaders();
    stLog->clear();
    const Lines lines = vlines::split(Form2->GetHttp(Form1->ServerAppURL + "qmorv/listains.php"));
    // The reference's list is read again however the pack ends.
    struct Reload {
        ~Reload() {
            if (Form5) Form5->FillInstructionList("todas");
        }
    } reload;
    if (lines.empty() || lines[0] != "Ok") return;
    G1->setRange(0, static_cast<int>(lines.size()) - 1);
    G1->setValue(0);
    G1->show();
    stLog->setText(QStringLiteral("Downloading..."));
    vapp::processMessages();
    const bool all = ckIns->isChecked();
    bool ok = true;
    for (size_t i = 1; i < lines.size() && ok; ++i) {
        const std::string name = vstr::replaceAll(lines[i], "#", "-dif");
        if (!vweb::plainName(name)) continue;
        if (!all && vpath::fileExists(InsDir + name)) continue;
        stLog->setText(vtext::toQ("Down " + name + "..."));
        if (all) G1->setValue(G1->value() + 1);
        vapp::processMessages();
        ok = Form2->DownloadFile(InsUrl, InsDir, name);
        if (ok && !all) G1->setValue(G1->value() + 1);
        vapp::processMessages();
    }
    if (ok) {
        vapp::processMessages();
        // The group list is part of the pack: success is said only when it came too.
        ok = Form2->DownloadFile(InsUrl, InsDir, "instrucs.txt");
    }
    stLog->setText(ok ? QStringLiteral("Arquivos baixados!!!") : QStringLiteral("Erro ou internet fora do ar!"));
    G1->hide();
}
