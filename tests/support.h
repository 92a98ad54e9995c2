// Test support: a temporary program folder (a copy of data/ plus the test's
// adventure) with the seventeen windows created in order, and the error reports
// captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/lines.h"

namespace vtest {

// A fresh temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }  // ends with "/"
private:
    std::string path_;
};

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
void copyTree(const std::string& from, const std::string& to);

// Writes an adventure named name into folder (which ends with "/"): settings from
// data/varnelo3.ini with the given line changes, registers 0..count, names, objects.
struct AdventureSpec {
    std::string name = "teste";
    int registerCount = 250;
    std::vector<std::pair<int, std::string>> settings;  // line, value
    Lines registers;                                     // first values; the rest empty
    Lines objects;                                       // 8 lines per object
    std::vector<std::pair<std::string, std::string>> scripts;  // name, text
};
void writeAdventure(const std::string& programDir, const AdventureSpec& advSpec);

}  // namespace vtest

// Builds the program folder, creates the windows, captures error reports.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the windows (SetUp does, unless createOnSetUp is false).
    void createWindows();
    void destroyWindows();

    bool createOnSetUp = true;
    vtest::TempDir dir;
    std::string programDir() const { return dir.path(); }
    std::vector<std::string> errors;
    bool created = false;
};
