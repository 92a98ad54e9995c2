// The status window's line during and after a run.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "player/form1.h"
#include "tests/support.h"
#include "tools/form2z.h"

namespace {

class StatusLineTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::string many;
        // No line of this script waits, so the run passes 3000 lines without a pause in which the
        // window could catch up.
        for (int i = 0; i < 3000; ++i) many += "/ linha\n";
        std::string waits;
        for (int i = 0; i < 200; ++i) waits += "/ linha\n";
        waits += "pausa 40\nfim\n";
        vtest::AdventureSpec advSpec;
        advSpec.scripts = {{"curto", "a\nb\nc\n"}, {"longo", many}, {"parar", "a\nfim\nb\n"}, {"espera", waits}};
        vtest::writeAdventure(programDir(), advSpec);
        Form1->LoadAdventure(advSpec.name);
        Form2z->show();
    }
    static QString line() { return Form2z->lbLinha->text(); }
};

TEST_F(StatusLineTest, ShowsWhereTheRunEndedAndKeepsIt) {
    // A script that runs out ends at its line count. After "fim" the value is the line count plus
    // 11: 3 lines give 14. "curto" comes again last, so a larger number left from before would
    // show.
    const std::pair<const char*, int> cases[] = {{"curto", 3}, {"longo", 3000}, {"parar", 3 + 10 + 1}, {"curto", 3}};
    for (const auto& [script, want] : cases) {
        SCOPED_TRACE(script);
        Form1->RunScript(script, -1);
        EXPECT_EQ(Form1->ScriptLine, want);
        EXPECT_EQ(line(), QString::number(want));
        // Nothing shown later brings back a line of the run.
        QTest::qWait(80);
        EXPECT_EQ(line(), QString::number(want));
    }
}

TEST_F(StatusLineTest, ShowsTheWaitingLineWhileTheRunWaits) {
    QString seen;
    // The timer can fire only if the run handles events while it waits at "pausa". The 200 lines
    // before it have indexes 0 to 199, so the waiting line is 200.
    QTimer::singleShot(250, [&] { seen = line(); });
    Form1->RunScript("espera", -1);
    EXPECT_EQ(seen, "200");
    EXPECT_EQ(line(), QString::number(202 + 10 + 1));
}

}  // namespace
