// Downloads against a server the test starts on 127.0.0.1: a file, a list of
// files, a time-out, a name that tries to leave the folder, a missing file;
// then the position jumps and the text effect.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <atomic>
#include <condition_variable>
#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "common/text.h"
#include "interpreter/form3.h"
#include "platform/http.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

// Files served under /jogos/; "/jogos/lento.txt" answers only after the test
// ends, "/jogos/gotejando.txt" sends a byte every 20 ms for 4 s.
class LocalServer {
public:
    LocalServer() {
        server_.Get(R"(/jogos/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            {
                std::lock_guard<std::mutex> lock(mu_);
                requested_.push_back(name);
            }
            if (name == "gotejando.txt") {
                res.set_content_provider(200, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return !released_ && sink.write(offset % 2 ? "b" : "a", 1);
                });
                return;
            }
            if (name == "lento.txt") {
                std::unique_lock<std::mutex> wait(slowMu_);
                slowCv_.wait_for(wait, std::chrono::seconds(5), [this] { return released_.load(); });
            }
            std::lock_guard<std::mutex> lock(mu_);
            auto it = files_.find(name);
            if (it == files_.end()) {
                res.status = 404;
                res.set_content("nada", "text/plain");
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalServer() {
        released_ = true;
        slowCv_.notify_all();
        server_.stop();
        thread_.join();
    }
    void serve(const std::string& name, const std::string& body) {
        std::lock_guard<std::mutex> lock(mu_);
        files_[name] = body;
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<std::string> requested() {
        std::lock_guard<std::mutex> lock(mu_);
        return requested_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mu_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> requested_;
    std::mutex slowMu_;
    std::condition_variable slowCv_;
    std::atomic<bool> released_{false};
};

class DownloadWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"sala", ":entrada\r\n"}, {"jardim", ""}};
        open(advSpec);
        Form1->ServerURL = server.root();
        Form3->DownloadTimeoutMs = 300;
    }
    void TearDown() override {
        Form3->DownloadTimeoutMs = 5000;
        InterpTest::TearDown();
    }
    bool exists(const std::string& name) const { return QFileInfo::exists(QString::fromStdString(advDir() + name)); }
    // No file of the folder is a temporary left behind by a failed write.
    bool noTemporaries() const {
        for (const auto& e : std::filesystem::directory_iterator(advDir()))
            if (e.path().filename().string().find(".XXXX") != std::string::npos ||
                e.path().filename().string().find(".txt.") != std::string::npos)
                return false;
        return true;
    }
    LocalServer server;
};

}  // namespace

TEST_F(DownloadWordsTest, FileAndMissingFile) {
    server.serve("mapa.txt", "linha 1\r\nlinha 2\r\n");
    EXPECT_TRUE(Form3->DownloadFile(server.root() + "jogos/", advDir(), "mapa.txt"));
    EXPECT_EQ(vtest::readFile(advDir() + "mapa.txt"), "linha 1\r\nlinha 2\r\n");

    // A 404 is a failure and leaves no file, not even a partial one.
    EXPECT_FALSE(Form3->DownloadFile(server.root() + "jogos/", advDir(), "falta.txt"));
    EXPECT_FALSE(exists("falta.txt"));
    // An existing file is kept when the new copy fails.
    vtest::writeFile(advDir() + "velho.txt", "antigo");
    EXPECT_FALSE(Form3->DownloadFile(server.root() + "jogos/", advDir(), "velho.txt"));
    EXPECT_EQ(vtest::readFile(advDir() + "velho.txt"), "antigo");
    EXPECT_TRUE(noTemporaries());
}

TEST_F(DownloadWordsTest, ListOfFilesWithRefusedNamesAndATimeOut) {
    server.serve("lista.txt", "a.txt\r\n../fora.txt\r\n/tmp/abs.txt\r\nfalta.txt\r\nlento.txt\r\nb.png\r\n");
    server.serve("a.txt", "A");
    server.serve("b.png", std::string("\x89PNG\0\1", 6));
    server.serve("../fora.txt", "F");
    exec("downlist jogos,lista.txt,10,,");
    EXPECT_EQ(vtest::readFile(advDir() + "a.txt"), "A");
    EXPECT_EQ(vtest::readFile(advDir() + "b.png"), std::string("\x89PNG\0\1", 6));
    EXPECT_FALSE(exists("falta.txt"));
    EXPECT_FALSE(exists("lento.txt"));  // timed out
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(programDir() + "fora.txt")));
    const auto asked = server.requested();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "../fora.txt"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "lista.txt"), 1);
    EXPECT_TRUE(noTemporaries());
    // The gauge was placed as told and is hidden again.
    ASSERT_NE(Form1->G1, nullptr);
    EXPECT_EQ(Form1->G1->x(), 10);
    EXPECT_EQ(Form1->G1->width(), 20);
    EXPECT_FALSE(Form1->G1->isVisible());
    EXPECT_EQ(Form1->G1->maximum(), 5);

    // A list that cannot be fetched ends the instruction quietly; an empty one fetches nothing.
    exec("downlist jogos,sem-lista.txt");
    server.serve("vazia.txt", "");
    exec("downlist jogos,vazia.txt");
    EXPECT_TRUE(errors.empty());
}

TEST_F(DownloadWordsTest, PositionJumpsAndTextEffect) {
    TForm1& f = *Form1;
    f.Posic = "sala";
    const Lines script = {"ifloc= sala,fim", "reg= 1,nao", ":fim", "reg= 2,sim"};
    f.Registers[1] = f.Registers[2] = "";
    run(script);
    EXPECT_EQ(f.Registers[1], "");
    EXPECT_EQ(f.Registers[2], "sim");

    exec("ifloc= sala,nada");
    EXPECT_NE(Form3->TraceLine.find(W(" <--- não existe este label no script")), std::string::npos);
    exec("ifpos= sumido,fim");
    EXPECT_NE(Form3->TraceLine.find(W(" <--- script do local não existe")), std::string::npos);

    f.Registers[1] = "";
    run({"ifloc# jardim,fim", "reg= 1,nao", ":fim"});
    EXPECT_EQ(f.Registers[1], "");
    run({"ifpos# sala,fim", "reg= 1,nao", ":fim"});
    EXPECT_EQ(f.Registers[1], "nao");

    f.ScrollMode = "direto";
    exec("efeito=");
    EXPECT_EQ(f.ScrollMode, "");
    exec("effect= scrollup");
    EXPECT_EQ(f.ScrollMode, "scrollup");
    exec("efeito= explode");
    EXPECT_EQ(f.ScrollMode, "scrollup");
    EXPECT_NE(Form3->TraceLine.find(W(" <- efeito não implementado")), std::string::npos);

    exec("download");
    EXPECT_EQ(f.Abok1->activePage(), "Down");
}


// Each file of a list has an overall time limit: a server that sends one byte
// at a time holds the list up only that long, and the files after it come.
TEST_F(DownloadWordsTest, ASlowFileEndsAtItsTimeLimit) {
    server.serve("lista.txt", "gotejando.txt\r\na.txt\r\n");
    server.serve("a.txt", "A");
    Form1->Http().TotalTimeoutMs = 300;
    QElapsedTimer t;
    t.start();
    exec("downlist jogos,lista.txt");
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_FALSE(exists("gotejando.txt"));
    EXPECT_EQ(vtest::readFile(advDir() + "a.txt"), "A");
    EXPECT_TRUE(noTemporaries());
}
