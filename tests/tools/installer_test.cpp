// The updater program's install: only our hand-off is obeyed, and the program
// file is replaced whole or not at all.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support.h"
#include "tools/installer.h"
#include "tools/update_manifest.h"

namespace {

class InstallerTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    std::string dir() const { return tmp.path().toStdString() + "/"; }
    void SetUp() override {
        vtest::writeFile(dir() + "varnelo3", "OLD PROGRAM");
        vtest::writeFile(dir() + "varnelo3.zpp", "NEW PROGRAM");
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
