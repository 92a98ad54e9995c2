// The settings each program makes before Qt starts, and the build's copy of
// the program folder's shipped files.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/startup_env.h"
#include "tests/support.h"

namespace fs = std::filesystem;

namespace {

// Keeps a variable of the environment and puts it back afterwards.
class SavedVariable {
public:
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // the variable is changed.
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) value_ = v;
    }
    // Also runs when a failed ASSERT leaves the test early. A variable that was absent is removed
    // again, not set to an empty text, which getenv would report as present.
    ~SavedVariable() {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char* name_;
    std::optional<std::string> value_;
};

}  // namespace

TEST(StartupEnvironment, TheWebSandboxIsSwitchedOffOnlyForRoot) {
    SavedVariable saved("QTWEBENGINE_DISABLE_SANDBOX");
    // The run's own environment may already hold the variable, which would make the check after
    // the false call fail.
    unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    vstartup::setWebSandboxSwitch(false);
    EXPECT_EQ(std::getenv("QTWEBENGINE_DISABLE_SANDBOX"), nullptr);
    // Comes after the false case because this call leaves the variable set.
    vstartup::setWebSandboxSwitch(true);
    ASSERT_NE(std::getenv("QTWEBENGINE_DISABLE_SANDBOX"), nullptr);
    EXPECT_STREQ(std::getenv("QTWEBENGINE_DISABLE_SANDBOX"), "1");
}

TEST(DataCopy, TheBuildPutsOnlyMissingFilesInPlace) {
    vtest::TempDir source, dest;
    // Shipped and user texts differ, so reading a file back shows which of the two is in place.
    vtest::writeFile(source.path() + "varnelo3.ini", "shipped settings\r\n");
    vtest::writeFile(source.path() + "varnelo3.stt", "shipped state\r\n");
    vtest::writeFile(source.path() + "splash.png", "picture");
    fs::create_directories(source.path() + "demo");
    vtest::writeFile(source.path() + "demo/demo.ini", "shipped adventure\r\n");
    vtest::writeFile(source.path() + "demo/start.scp", "fim\r\n");
    // What the program wrote in the build folder.
    vtest::writeFile(dest.path() + "varnelo3.ini", "user settings\r\n");
    vtest::writeFile(dest.path() + "varnelo3.stt", "user state\r\n");
    // The demo folder exists on both sides but lacks start.scp here, so files must be judged one
    // by one: demo.ini stays as the user left it while start.scp is still added beside it.
    fs::create_directories(dest.path() + "demo");
    vtest::writeFile(dest.path() + "demo/demo.ini", "user adventure\r\n");

    // CMake needs the -D definitions ahead of -P, or the script does not see them.
    const QStringList args = {QStringLiteral("-DSOURCE=") + QString::fromStdString(source.path()),
                              QStringLiteral("-DDEST=") + QString::fromStdString(dest.path()), QStringLiteral("-P"),
                              QStringLiteral(VARNELO_SCRIPTS_DIR "/copy-missing-data.cmake")};
    QProcess cmake;
    cmake.start(QStringLiteral(VARNELO_CMAKE), args);
    // False after 30 seconds or if cmake could not be started; the exit code means something only
    // once the process has finished.
    ASSERT_TRUE(cmake.waitForFinished(30000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();

    EXPECT_EQ(vtest::readFile(dest.path() + "varnelo3.ini"), "user settings\r\n");
    EXPECT_EQ(vtest::readFile(dest.path() + "varnelo3.stt"), "user state\r\n");
    EXPECT_EQ(vtest::readFile(dest.path() + "demo/demo.ini"), "user adventure\r\n");
    EXPECT_EQ(vtest::readFile(dest.path() + "splash.png"), "picture");
    EXPECT_EQ(vtest::readFile(dest.path() + "demo/start.scp"), "fim\r\n");
}
