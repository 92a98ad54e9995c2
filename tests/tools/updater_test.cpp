// The launcher's program update (from a signed list) and instruction help pack.
#include <QFileInfo>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "common/paths.h"
#include "common/text.h"
#include "platform/app.h"
#include "platform/shell.h"
#include "player/form1.h"
#include "tests/service_support.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/menu2.h"
#include "tools/update_manifest.h"

namespace {

// Two folders are in play: the service hands out what lies in the temporary one, and the update
// lands in the program folder. Each test has its own key pair, so that it can sign lists the
// program accepts.
class UpdaterTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        keys = vupdate::newKeyPair();
        // The program under test gets only the first half of the pair, which checks signatures.
        // The second half stays in the fixture and signs the lists.
        setenv("VARNELO3_UPDATE_KEY", keys.first.c_str(), 1);
        files.emplace();
        svc = std::make_unique<vtest::RunningService>(files->path());
        Form1->ServerURL = svc->root();
        Form1->ServerAppURL = svc->root() + "varnelo/";
        // Each open is kept as one string, "file|parameters", so that a test can compare the whole
        // hand-over at once.
        vshell::setOpenHook([this](const std::string& f, const std::string& p) { opened.push_back(f + "|" + p); });
    }
    void TearDown() override {
        ProgramTest::TearDown();
        // The service stops while the folder it reads from still exists, since files is destroyed
        // only with the fixture.
        svc.reset();
        // The hook holds a pointer to this fixture and must be gone before the fixture is, or a
        // later open would call into a destroyed object.
        vshell::setOpenHook({});
        unsetenv("VARNELO3_UPDATE_KEY");
        // An applied update leaves the program marked as terminated. Without this reset the mark
        // would reach the next test, and several of them expect it to be unset.
        vapp::resetTerminated();
    }
    // Serves an update of these files; the list names the hashes of signedAs.
    void serve(const std::string& version, const std::vector<std::pair<std::string, std::string>>& served,
               const std::vector<std::pair<std::string, std::string>>& signedAs, bool goodSignature = true) {
        // The list is the version on its first line, then one "name hash" line for each file, all
        // ended by CRLF.
        std::string list = version + "\r\n";
        // The hashes come from signedAs and not from the bytes served, so a test can serve a file
        // that differs from what was signed.
        for (const auto& [name, bytes] : signedAs) list += name + " " + vupdate::sha256Hex(bytes) + "\r\n";
        for (const auto& [name, bytes] : served) vtest::writeFile(files->path() + "varnelo/" + name, bytes);
        vtest::writeFile(files->path() + "varnelo/vrsvrn3.txt", list);
        // A bad signature here is a well-formed one made with a key that the program does not
        // know, not broken text. The signature covers the exact bytes of the list, CRLFs included,
        // while the CRLF after the signature itself is not signed.
        const auto other = vupdate::newKeyPair();
        vtest::writeFile(files->path() + "varnelo/vrsvrn3.sig",
                         vupdate::signHex(list, goodSignature ? keys.second : other.second) + "\r\n");
    }
    std::pair<std::string, std::string> keys;
    std::optional<vtest::TempDir> files;
    std::unique_ptr<vtest::RunningService> svc;
    std::vector<std::string> opened;
};

TEST_F(UpdaterTest, VersionCheckShowsTheButtonOnlyForAnotherVersion) {
    // The button compares the version letter by letter: "3.0s" is the program's own and hides it,
    // while "3.0S" counts as another version and shows it.
    const std::vector<std::pair<std::string, bool>> rows = {{"3.1", true}, {"3.0s", false}, {"3.0S", true}};
    for (const auto& [version, shown] : rows) {
        // No signature is served here, so the check for a version does not depend on one.
        vtest::writeFile(files->path() + "varnelo/vrsvrn3.txt", version + "\r\nvarnelo3.zpp\r\n");
        Menu2->FormActivate();
        EXPECT_EQ(Menu2->btAtz->isVisibleTo(Menu2), shown) << version;
        EXPECT_EQ(Menu2->lbAtz->isVisibleTo(Menu2), shown) << version;
    }
    // Another version, then no service: the button stays as it was.
    vtest::writeFile(files->path() + "varnelo/vrsvrn3.txt", "3.1\r\n");
    // This brings the button up, so that the next activation, against a port where nothing
    // answers, has something to leave alone.
    Menu2->FormActivate();
    Form1->ServerAppURL = "http://127.0.0.1:" + std::to_string(vtest::deadPort()) + "/varnelo/";
    Menu2->FormActivate();
    EXPECT_TRUE(Menu2->btAtz->isVisibleTo(Menu2));
}

TEST_F(UpdaterTest, SignedUpdateIsAppliedAndHandedToTheUpdater) {
    vtest::writeFile(programDir() + "extra.dat", "OLD");
    const std::vector<std::pair<std::string, std::string>> update = {
        {"atlz.zpp", "UPDATER"}, {"varnelo3.zpp", "PACKAGE"}, {"extra.dat", "NEW"}};
    serve("3.1", update, update);
    Menu2->btAtzClick();
    EXPECT_EQ(vtest::readFile(programDir() + "extra.dat"), "NEW");
    EXPECT_EQ(vtest::readFile(programDir() + "varnelo3.zpp"), "PACKAGE");
    // The updater arrives as atlz.zpp and ends up as atlz.exe, while varnelo3.zpp keeps its name
    // because it is passed on to the updater.
    EXPECT_EQ(vtest::readFile(programDir() + "atlz.exe"), "UPDATER");
    // Without the executable permission the updater could not be started on a Unix system.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(programDir() + "atlz.exe")).isExecutable());
    ASSERT_EQ(opened.size(), 1u);
    // The parameters are the guard word, the program's name and its package, in that order.
    // guardWord() is called again here, after the click, so it must give the same word for the
    // whole run.
    EXPECT_EQ(opened[0], programDir() + "atlz.exe|" + vupdate::guardWord() + " varnelo3 varnelo3.zpp");
    EXPECT_EQ(vupdate::guardWord().size(), 7u);
    EXPECT_TRUE(vapp::terminated());
    EXPECT_FALSE(vpath::dirExists(programDir() + "atlz-novo"));
    EXPECT_FALSE(Menu2->G1->isVisibleTo(Menu2));
}

// The update ends the program: unsaved text is settled before anything is
// fetched, and an end the author refuses leaves the program as it was.
TEST_F(UpdaterTest, UnsavedTextIsSettledBeforeTheUpdateBegins) {
    const std::vector<std::pair<std::string, std::string>> update = {
        {"atlz.zpp", "UPDATER"}, {"varnelo3.zpp", "PACKAGE"}, {"extra.dat", "NEW"}};
    // Cancel has to come first. The Discard round leaves a recorded open and a terminated program
    // behind, and the Cancel round expects neither.
    for (const auto answer : {TForm2::ExitAnswer::Cancel, TForm2::ExitAnswer::Discard}) {
        const bool cancel = answer == TForm2::ExitAnswer::Cancel;
        SCOPED_TRACE(cancel ? "cancel" : "discard");
        vtest::writeFile(programDir() + "extra.dat", "OLD");
        serve("3.1", update, update);
        // Without unsaved text there would be no question to answer, so each round types it anew.
        Form2->Fonte->setPlainText("digitado");
        int asked = 0;
        Form2->AskAtExit = [&](const std::string&) {
            ++asked;
            return answer;
        };
        Menu2->btAtzClick();
        // One question is enough: ending the program after the update must not ask a second time.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(vtest::readFile(programDir() + "extra.dat"), cancel ? "OLD" : "NEW");
        EXPECT_EQ(vpath::fileExists(programDir() + "varnelo3.zpp"), !cancel);
        EXPECT_EQ(opened.size(), cancel ? 0u : 1u);
        EXPECT_EQ(vapp::terminated(), !cancel);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(UpdaterTest, TamperedFileOrBadSignatureReplacesNothing) {
    vtest::writeFile(programDir() + "extra.dat", "OLD");
    const std::vector<std::pair<std::string, std::string>> signedAs = {
        {"atlz.zpp", "UPDATER"}, {"varnelo3.zpp", "PACKAGE"}, {"extra.dat", "NEW"}};
    // Only extra.dat is changed: it is served as "EVIL" under the hash of "NEW". The other two
    // files match their hashes, yet they must not be installed either.
    auto tampered = signedAs;
    tampered[2].second = "EVIL";
    serve("3.1", tampered, signedAs);
    Menu2->btAtzClick();
    // Now all the bytes match their hashes and only the signature is wrong, so the two checks are
    // tested apart.
    serve("3.1", signedAs, signedAs, /*goodSignature=*/false);
    Menu2->btAtzClick();
    EXPECT_EQ(vtest::readFile(programDir() + "extra.dat"), "OLD");
    // Both kinds are looked for because atlz-novo is a folder and the others are files.
    for (const char* f : {"atlz.zpp", "atlz.exe", "varnelo3.zpp", "atlz-novo"})
        EXPECT_FALSE(vpath::fileExists(programDir() + f) || vpath::dirExists(programDir() + f)) << f;
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(vapp::terminated());
    EXPECT_TRUE(errors.empty());
}

// Nothing of these is applied, and nothing is handed to the updater: an old or
// the same version, a staged file that cannot take its place, and a package the
// signed list does not name.
TEST_F(UpdaterTest, OnlyANewerCompleteUpdateIsAppliedAndOnlyItsOwnPackageHandedOver) {
    namespace fs = std::filesystem;
    const std::vector<std::pair<std::string, std::string>> update = {
        {"atlz.zpp", "UPDATER"}, {"varnelo3.zpp", "PACKAGE"}, {"extra.dat", "NEW"}};
    struct Row {
        const char* what;
        // Runs after the cleanup of each round and before the click, so a row can also change the
        // program folder itself.
        std::function<void()> arrange;
        const char* extra;    // extra.dat afterwards; null: still the folder in its way
        const char* package;  // the program folder's varnelo3.zpp afterwards; null: none
    };
    const std::vector<Row> rows = {
        {"older", [&] { serve("3.0", update, update); }, "OLD", nullptr},
        {"same", [&] { serve("3.0s", update, update); }, "OLD", nullptr},
        {"same, other letter case", [&] { serve("3.0S", update, update); }, "OLD", nullptr},
        {"a file cannot take its place",
         [&] {
             // A folder named extra.dat stands where the new file should go. The whole update must
             // then be given up: varnelo3.zpp, which has nothing in its way, must not remain in
             // the program folder either.
             fs::remove(programDir() + "extra.dat");
             fs::create_directory(programDir() + "extra.dat");
             serve("3.1", update, update);
         },
         nullptr, nullptr},
        {"package not listed",
         [&] {
             // A package is already lying in the program folder, but the list names only atlz.zpp
             // and extra.dat. Those two are applied, while the old package is neither replaced nor
             // handed over, and the program goes on running.
             vtest::writeFile(programDir() + "varnelo3.zpp", "STALE");
             serve("3.1", {update[0], update[2]}, {update[0], update[2]});
         },
         "NEW", "STALE"},
    };
    for (const Row& r : rows) {
        // remove_all also copes with names that are not there and with the folder that an earlier
        // row leaves as extra.dat.
        for (const char* f : {"extra.dat", "varnelo3.zpp", "atlz.zpp", "atlz.exe", "vrsvrn3.txt"})
            fs::remove_all(programDir() + f);
        vtest::writeFile(programDir() + "extra.dat", "OLD");
        r.arrange();
        Menu2->btAtzClick();
        if (r.extra)
            EXPECT_EQ(vtest::readFile(programDir() + "extra.dat"), r.extra) << r.what;
        else
            EXPECT_TRUE(vpath::dirExists(programDir() + "extra.dat")) << r.what;
        if (r.package)
            EXPECT_EQ(vtest::readFile(programDir() + "varnelo3.zpp"), r.package) << r.what;
        else
            EXPECT_FALSE(vpath::fileExists(programDir() + "varnelo3.zpp")) << r.what;
        EXPECT_TRUE(opened.empty()) << r.what;
        EXPECT_FALSE(vapp::terminated()) << r.what;
        EXPECT_FALSE(vpath::dirExists(programDir() + "atlz-novo")) << r.what;
        // Neither working folder may be left behind, even in the row where the update fails
        // partway.
        EXPECT_FALSE(vpath::dirExists(programDir() + "atlz-velho")) << r.what;
    }
    // The newer list's other files and updater did arrive in the last case.
    EXPECT_EQ(vtest::readFile(programDir() + "atlz.exe"), "UPDATER");
    // errors.front() is evaluated only when the check fails, that is, when the list has an entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(UpdateManifest, VersionsAreOrderedAsTheyGrow) {
    struct Row {
        const char* a;
        const char* b;
        // 1 when a is the newer version, 0 when both are equal, -1 when a is the older.
        int order;
    };
    // The parts are compared as numbers, so "3.10" is above "3.9" and "3.010" equals "3.10". A
    // letter ranks above no letter, and its case does not matter. The 23-digit version does not
    // fit in 64 bits and must still come out as the larger one.
    for (const Row& r : std::vector<Row>{{"3.1", "3.0s", 1},
                                         {"3.0s", "3.0s", 0},
                                         {"3.0S", "3.0s", 0},
                                         {"3.0", "3.0s", -1},
                                         {"3.0r", "3.0s", -1},
                                         {"3.10", "3.9", 1},
                                         {"3.010", "3.10", 0},
                                         {"4", "3.9z", 1},
                                         {"3.1a", "3.1", 1},
                                         {"99999999999999999999999", "3", 1},
                                         {"", "3.0s", -1}}) {
        EXPECT_EQ(vupdate::compareVersions(r.a, r.b), r.order) << r.a << " " << r.b;
        // With the arguments swapped the result must change its sign, so each row is tested both
        // ways.
        EXPECT_EQ(vupdate::compareVersions(r.b, r.a), -r.order) << r.b << " " << r.a;
    }
}

TEST(UpdateManifest, MalformedListsAreRefused) {
    const auto keys = vupdate::newKeyPair();
    const std::string hash = vupdate::sha256Hex("x");
    // Each of these lists is properly signed, so the refusal comes from its content: a name that
    // leaves the folder, a missing hash, a hash that is too short, an empty list and a name given
    // twice.
    for (const std::string& list : {std::string("3.1\r\n../fora " + hash + "\r\n"), std::string("3.1\r\nsemhash\r\n"),
                                    std::string("3.1\r\na.txt 12\r\n"), std::string(),
                                    std::string("3.1\r\na.txt " + hash + "\r\na.txt " + hash + "\r\n")}) {
        EXPECT_FALSE(vupdate::verify(list, vupdate::signHex(list, keys.second), keys.first)) << list;
    }
    const std::string good = "3.1\r\na.txt " + hash + "\r\n";
    const auto m = vupdate::verify(good, vupdate::signHex(good, keys.second), keys.first);
    // The test has to stop here on a refusal, because the next lines read through m.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->version, "3.1");
    EXPECT_EQ(*m->hashOf("a.txt"), hash);
    // The signature was made without the added blank, so it does not fit this text.
    EXPECT_FALSE(vupdate::verify(good + " ", vupdate::signHex(good, keys.second), keys.first));
    // "zz" is not hexadecimal and must be refused like a wrong signature.
    EXPECT_FALSE(vupdate::verify(good, "zz", keys.first));
}

class HelpPackTest : public ProgramTest {
protected:
    void start(const std::string& listReply) {
        // The reply is captured by copy because the server goes on answering after start() has
        // returned. Other paths get an empty text, which is still an answer and not a failure.
        server.emplace([listReply](const std::string& path) -> std::string {
            if (path == "/varnelo/qmorv/listains.php") return listReply;
            if (path == "/varnelo/ins/fim.ins") return "FIM";
            if (path == "/varnelo/ins/msg-dif.ins") return "MSG";
            if (path == "/varnelo/ins/instrucs.txt") return "GRUPOS";
            return "";
        });
        Form1->ServerURL = server->root();
        Form1->ServerAppURL = server->root() + "varnelo/";
        // The old content shows later whether fim.ins was fetched again or left alone.
        vtest::writeFile(programDir() + "ins/fim.ins", "OLD");
    }
    // A missing file reads as "-", which none of the served or old contents equals.
    std::string ins(const std::string& name) {
        return vpath::fileExists(programDir() + "ins/" + name) ? vtest::readFile(programDir() + "ins/" + name) : "-";
    }
    std::optional<vtest::FixedReplies> server;
};

TEST_F(HelpPackTest, MissingOrAllFilesAreFetched) {
    // After the "Ok" line come the names. The "#" in a name stands for "-dif", so "msg#.ins" is
    // fetched and stored as msg-dif.ins, and "../x.ins" is skipped because it leads out of the
    // folder.
    start("Ok\r\nfim.ins\r\nmsg#.ins\r\n../x.ins\r\n");
    Menu2->btInsClick();
    EXPECT_EQ(ins("fim.ins"), "OLD");
    EXPECT_EQ(ins("msg-dif.ins"), "MSG");
    EXPECT_EQ(ins("instrucs.txt"), "GRUPOS");
    EXPECT_EQ(Menu2->G1->maximum(), 3);
    // The bar need not fill up: with fim.ins already there and "../x.ins" skipped, it ends at 1 of
    // 3.
    EXPECT_EQ(Menu2->G1->value(), 1);
    EXPECT_EQ(Menu2->stLog->text(), QStringLiteral("Arquivos baixados!!!"));
    EXPECT_FALSE(vpath::fileExists(programDir() + "x.ins"));
    // With the box checked, files that are already there are fetched again, so "OLD" gives way to
    // "FIM".
    Menu2->ckIns->setChecked(true);
    Menu2->btInsClick();
    EXPECT_EQ(ins("fim.ins"), "FIM");
    EXPECT_FALSE(Menu2->G1->isVisibleTo(Menu2));
}

// start() does not fit here, since its server answers unknown paths with an empty text. This one
// gives no reply at all for them.
TEST_F(HelpPackTest, ADownloadThatFailsIsReportedAsAFailure) {
    // The list answers; no file of the pack does.
    server.emplace([](const std::string& path) -> std::optional<std::string> {
        if (path == "/varnelo/qmorv/listains.php") return "Ok\r\nfim.ins\r\n";
        return std::nullopt;
    });
    Form1->ServerURL = server->root();
    Form1->ServerAppURL = server->root() + "varnelo/";
    vtest::writeFile(programDir() + "ins/fim.ins", "OLD");
    // The group list is there before the test begins, so its content is kept to prove that a
    // failed fetch does not damage it.
    const std::string shipped = ins("instrucs.txt");
    // Only missing files (none: only the group list is fetched), then all of them.
    for (bool all : {false, true}) {
        Menu2->ckIns->setChecked(all);
        Menu2->btInsClick();
        EXPECT_EQ(Menu2->stLog->text(), QStringLiteral("Erro ou internet fora do ar!")) << all;
        EXPECT_EQ(ins("fim.ins"), "OLD") << all;
        EXPECT_EQ(ins("instrucs.txt"), shipped) << all;
    }
}

TEST_F(HelpPackTest, AnotherReplyFetchesNothing) {
    // The reply does not begin with "Ok", so it is not taken as a list and not even the group list
    // is fetched, although the server has one.
    start(W("Sem conexão!!!"));
    const std::string shipped = ins("instrucs.txt");
    Menu2->btInsClick();
    EXPECT_EQ(ins("msg-dif.ins"), "-");
    EXPECT_EQ(ins("instrucs.txt"), shipped);  // the shipped list stays as it was
    // Neither the success nor the failure message appears, because no download was begun.
    EXPECT_TRUE(Menu2->stLog->text().isEmpty());
}

}  // namespace
