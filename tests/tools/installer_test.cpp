// The updater program's install: only our hand-off is obeyed, and the program
// file is replaced whole or not at all.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tests/support.h"
#include "tools/installer.h"
#include "tools/update_manifest.h"

namespace {

// Drives vinstall::install in a temporary program folder and checks both the Result it returns and
// the files it leaves behind. SetUp lays out an old program, a package and a list that names the
// package by its hash, signs the list with the secret half of a fresh key pair, and puts the other
// half into the environment for the code under test. The tests then vary the hand-off text, the
// list, its signature or the package bytes; after a refusal the old program must still be in
// place.
class InstallerTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    std::pair<std::string, std::string> keys = vupdate::newKeyPair();
    std::string dir() const { return tmp.path().toStdString() + "/"; }
    void SetUp() override {
        setenv("VARNELO3_UPDATE_KEY", keys.first.c_str(), 1);
        vtest::writeFile(dir() + "varnelo3", "OLD PROGRAM");
        vtest::writeFile(dir() + "varnelo3.zpp", "NEW PROGRAM");
        // The hash covers the package bytes written just above, so changing the package without
        // rewriting the list breaks the match.
        writeList("3.1\r\nvarnelo3.zpp " + vupdate::sha256Hex("NEW PROGRAM") + "\r\n");
    }
    void TearDown() override { unsetenv("VARNELO3_UPDATE_KEY"); }
    // The signed update list the launcher leaves in the program folder.
    void writeList(const std::string& list, const std::string& secretKey = "") {
        vtest::writeFile(dir() + "vrsvrn3.txt", list);
        vtest::writeFile(dir() + "vrsvrn3.sig", vupdate::signHex(list, secretKey.empty() ? keys.second : secretKey));
    }
};

TEST_F(InstallerTest, HandOffInstallsThePackage) {
    EXPECT_EQ(vinstall::install(dir(), vupdate::guardWord() + " varnelo3 varnelo3.zpp"),
              vinstall::Result::Installed);
    EXPECT_EQ(vtest::readFile(dir() + "varnelo3"), "NEW PROGRAM");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dir() + "varnelo3")).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir() + "varnelo3.zpp")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir() + "varnelo3.novo")));
    // A second hand-off finds no package and leaves the program alone.
    EXPECT_EQ(vinstall::install(dir(), vupdate::guardWord() + " varnelo3 varnelo3.zpp"),
              vinstall::Result::NoPackage);
    EXPECT_EQ(vtest::readFile(dir() + "varnelo3"), "NEW PROGRAM");
}

TEST_F(InstallerTest, AnythingButOurHandOffIsRefused) {
    const std::string g = vupdate::guardWord();
    // The strings break the exact form of guard word, program and package in one way at a time:
    // wrong first word, missing or extra word, doubled space, another program, a folder in the
    // package name, the program named as its own package, or nothing at all.
    for (const std::string& p :
         {std::string("abc1234 varnelo3 varnelo3.zpp"), g + " varnelo3", g + "  varnelo3 varnelo3.zpp",
          g + " outro varnelo3.zpp", g + " varnelo3 ../varnelo3.zpp", g + " varnelo3 sub/varnelo3.zpp",
          g + " varnelo3 varnelo3", g + " varnelo3 varnelo3.zpp extra", std::string()}) {
        EXPECT_EQ(vinstall::install(dir(), p), vinstall::Result::Refused) << p;
        EXPECT_EQ(vtest::readFile(dir() + "varnelo3"), "OLD PROGRAM") << p;
        EXPECT_EQ(vtest::readFile(dir() + "varnelo3.zpp"), "NEW PROGRAM") << p;
    }
}

}  // namespace

TEST_F(InstallerTest, OnlyAPackageTheSignedListNamesIsInstalled) {
    const std::string hand = vupdate::guardWord() + " varnelo3 varnelo3.zpp";
    // This secret key belongs to a different pair than the one in the environment, so its
    // signature is well formed but must not verify.
    const std::string other = vupdate::newKeyPair().second;
    struct Row {
        const char* what;
        std::function<void()> arrange;
    };
    const std::vector<Row> rows = {
        {"no list", [&] { std::remove((dir() + "vrsvrn3.txt").c_str()); }},
        {"signed by another key",
         [&] { writeList("3.1\r\nvarnelo3.zpp " + vupdate::sha256Hex("NEW PROGRAM") + "\r\n", other); }},
        {"not named", [&] { writeList("3.1\r\natlz.zpp " + vupdate::sha256Hex("NEW PROGRAM") + "\r\n"); }},
        {"other bytes", [&] { vtest::writeFile(dir() + "varnelo3.zpp", "EVIL PROGRAM"); }},
    };
    for (const Row& r : rows) {
        // Repeats the fixture's setup because the rows damage the same folder; without it the
        // changes of one row would carry into the next.
        SetUp();
        r.arrange();
        EXPECT_EQ(vinstall::install(dir(), hand), vinstall::Result::Refused) << r.what;
        EXPECT_EQ(vtest::readFile(dir() + "varnelo3"), "OLD PROGRAM") << r.what;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir() + "varnelo3.novo"))) << r.what;
    }
}
