// The tools' HTTP routines and the uploads of the status window, against the
// real web service started by each test.
#include "common/text.h"
#include "platform/secrets.h"
#include "platform/shell.h"
#include "player/form1.h"
#include "tests/service_support.h"
#include "tests/support.h"
#include "tools/form2.h"
#include "tools/form2z.h"
#include "tools/menu2.h"

namespace {

// The service knows one account, "autor" with the password "certa", and the open adventure "teste"
// has two scripts and one picture. The tests compare what the windows send with the requests the
// service recorded.
class UploadsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        files.emplace();
        vtest::writeFile(files->path() + "varnelo/vrsvrn3.txt", "3.1\r\n");
        svc = std::make_unique<vtest::RunningService>(files->path());
        ASSERT_TRUE(svc->service().addAccount("autor", "certa", true));
        Form1->ServerURL = svc->root();
        Form1->ServerAppURL = svc->root() + "varnelo/";
        vtest::AdventureSpec a;
        a.scripts = {{"start", "msg= ola\r\n"}, {"sala", "msg= sala\r\n"}};
        vtest::writeAdventure(programDir(), a);
        vtest::writeFile(programDir() + "teste/fundo.jpg", "JPEGBYTES");
        ASSERT_TRUE(Menu2->OpenAdventure("teste"));
        // The order matters: the test store has to be in place before the password is put in it,
        // and both password and login must be there before the window is shown.
        vsecrets::useAcceptingStoreForTests();
        vsecrets::store(vsecrets::kUploadPassword, "certa");
        Menu2->StateList[7] = "autor";
        // Opening the status window fills the login fields.
        Form2z->show();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        svc.reset();
        // A test's hook may write to one of its local variables, so it must not stay installed
        // after the test.
        vshell::setOpenHook({});
    }
    std::string msg() const { return vtext::fromQ(Form2->Msg->text()); }
    std::optional<vtest::TempDir> files;
    std::unique_ptr<vtest::RunningService> svc;
};

TEST_F(UploadsTest, UploadsSendTheirRequestsWithThePasswordFromTheSecretStore) {
    EXPECT_EQ(Form2z->Log->text(), QStringLiteral("autor"));
    EXPECT_EQ(Form2z->Sen->text(), QStringLiteral("certa"));
    // The name in this label decides which script is sent; it goes out as Scp=start, without the
    // extension.
    Form2->lbEd->setText("start.scp");
    struct Row {
        std::function<void()> click;
        std::string path, query, message;
        std::map<std::string, std::string> fields;
    };
    // In the two rows that check the password, it travels in the posted fields and the query
    // carries only the login and the names.
    const std::vector<Row> rows = {
        {[] { Form2z->btSaveScpClick(); }, "/varnelo/qmorv/vrnPtScp.php", "Login=autor&Pfx=teste&Scp=start",
         "Upload do script completo.", {{"Senha", "certa"}, {"texto", "msg= ola"}}},
        {[] { Form2z->btDdxClick(); }, "/varnelo/qmorv/vrnPtDef.php", "Login=autor&Pfx=teste",
         W("Upload dos parâmetros completo."), {{"Senha", "certa"}}},
        {[] { Form2z->UploadFile("fundo.jpg"); }, "/varnelo/qmorv/vrnPtImg.php", "Login=autor&Pfx=teste&Arq=fundo.jpg",
         "", {{"Img", "JPEGBYTES"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Requests and message are cleared for each row, so that neither can be left over from the
        // one before.
        svc->clearRequests();
        Form2->Msg->clear();
        row.click();
        const auto seen = svc->requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "POST");
        EXPECT_EQ(seen[0].path, row.path);
        EXPECT_EQ(seen[0].query, row.query);
        for (const auto& [name, value] : row.fields) EXPECT_EQ(seen[0].fields.at(name), value);
        if (!row.message.empty()) {
            EXPECT_EQ(msg(), row.message);
        }
    }
    EXPECT_TRUE(Form2z->G1->isHidden());

    // The whole adventure: two scripts, the settings and the picture.
    svc->clearRequests();
    // The count is one lower than the requests sent by btTudoClick: 3 against 4.
    EXPECT_EQ(Form2z->CountUploadFiles(), 3);
    Form2z->btTudoClick();
    EXPECT_EQ(svc->requests().size(), 4u);
    EXPECT_EQ(msg(), "Upload completo.");

    // The online page opens in the browser.
    std::string opened;
    vshell::setOpenHook([&](const std::string& f, const std::string&) { opened = f; });
    Form2z->Idx->setText("42");
    Form2z->BrowserClick();
    // The address is built on the service's root and not on the varnelo/ folder, with the number
    // from Idx and the script name again without its extension.
    EXPECT_EQ(opened, svc->root() + "html/dalvorim/exevrn.php?Idx=42&Pfx=teste&Scp=start");
}

TEST_F(UploadsTest, AWrongPasswordIsReportedAsRefused) {
    Form2->lbEd->setText("start.scp");
    // The secret store still holds "certa", so the refusal shows that uploads use the text in the
    // field.
    Form2z->Sen->setText("errada");
    Form2z->btSaveScpClick();
    EXPECT_EQ(msg(), "Upload recusado pelo servidor: ERRO: login ou senha incorretos");
    // A refusal must also reach the message when everything is sent, in place of "Upload
    // completo."
    Form2z->btTudoClick();
    EXPECT_EQ(msg(), "Upload recusado pelo servidor: ERRO: login ou senha incorretos");
    // Missing login or password sends nothing.
    svc->clearRequests();
    Form2z->Sen->clear();
    Form2z->btSaveScpClick();
    EXPECT_EQ(msg(), "Faltou senha...");
    EXPECT_TRUE(svc->requests().empty());
    // Leaving the field stores the password in the secret store only.
    Form2z->Sen->setText("nova");
    // Until this call the new password is only in the field.
    Form2z->LogExit();
    EXPECT_EQ(vsecrets::read(vsecrets::kUploadPassword), "nova");
    const std::string state = vtest::readFile(programDir() + "varnelo3.stt");
    // The state file keeps the login but must not contain the password.
    EXPECT_EQ(state.find("nova"), std::string::npos);
    EXPECT_NE(state.find("autor"), std::string::npos);
}

TEST_F(UploadsTest, ToolsDownloadAndGetText) {
    const std::string dir = programDir();
    vtest::writeFile(dir + "velho.txt", "antigo");
    struct Case {
        std::string name;
        bool ok;
    };
    // "falta.txt" does not exist on the service, and "../fora.txt" would be written outside the
    // target folder; both must return false.
    for (const Case& c : std::vector<Case>{{"vrsvrn3.txt", true}, {"falta.txt", false}, {"../fora.txt", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Form2->DownloadFile(Form1->ServerAppURL, dir, c.name), c.ok);
    }
    EXPECT_EQ(vtest::readFile(dir + "vrsvrn3.txt"), "3.1\r\n");
    // A failed download leaves an old file of that name as it was.
    EXPECT_FALSE(Form2->DownloadFile(Form1->ServerAppURL + "nada/", dir, "velho.txt"));
    EXPECT_EQ(vtest::readFile(dir + "velho.txt"), "antigo");
    EXPECT_EQ(Form2->Http().ReadTimeoutMs, 5000);

    EXPECT_EQ(Form2->GetHttp(Form1->ServerAppURL + "vrsvrn3.txt"), "3.1\r\n");
    // GetHttp gives its failures back as text in place of the page, so a caller can tell them from
    // content only by the wording.
    EXPECT_EQ(Form2->GetHttp(Form1->ServerAppURL + "nada.txt"), "Tente novamente!");
    // With no instruction files on the service, the list is just its "Ok" line.
    EXPECT_EQ(Form2->GetHttp(Form1->ServerAppURL + "qmorv/listains.php"), "Ok");
    // Only ServerURL is moved to a dead port; ServerAppURL still points to the running service.
    // The last GetHttp therefore reports no connection because of the check made through
    // ServerURL, not because its own page is out of reach.
    Form1->ServerURL = "http://127.0.0.1:" + std::to_string(vtest::deadPort()) + "/";
    EXPECT_FALSE(Menu2->InternetConnected());
    EXPECT_EQ(Form2->GetHttp(Form1->ServerAppURL + "vrsvrn3.txt"), W("Sem conexão!!!"));
}

}  // namespace
