// The game clock with an injected computer clock: dates across month and year
// ends, the distance between now and today, and the date and time texts.
#include <gtest/gtest.h>

#include <string>

#include "interpreter/form3.h"
#include "interpreter/host.h"
#include "player/form1.h"
#include "tests/interpreter/interp_support.h"

namespace {

// Replaces the computer clock with a member the tests move by hand, so elapsed time is exact and
// no test sleeps.
class TimeWordsTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        open();
        // The hook reads `real` at each call, so assigning to it moves the clock at once. It holds
        // `this`, which is why TearDown drops it before the fixture goes.
        vhost::hooks().now = [this] { return real; };
    }
    void TearDown() override {
        vhost::resetHooks();
        InterpTest::TearDown();
    }
    std::string reg(int n) const { return Form1->Registers[static_cast<size_t>(n)]; }
    QDateTime real{QDate(2026, 5, 1), QTime(8, 0, 0)};
};

}  // namespace

TEST_F(TimeWordsTest, NowFollowsTheRealClockFromTheDateSet) {
    exec("sethoje 24/12/2010 10:00:00");
    real = real.addSecs(90 * 60);
    exec("setagora");
    exec("diftime 5,6");
    EXPECT_EQ(reg(5), "0");
    EXPECT_EQ(reg(6), "01:30:00");
    // The `#` form spreads the gap over four registers from the one named: days, hours, minutes
    // and seconds in 5 to 8.
    exec("diftime# 5");
    EXPECT_EQ(reg(5), "0");
    EXPECT_EQ(reg(6), "1");
    EXPECT_EQ(reg(7), "30");
    EXPECT_EQ(reg(8), "0");
    exec("showdate 9,agora");
    EXPECT_EQ(reg(9), "24/12/2010");
    exec("showtime 9,now");
    EXPECT_EQ(reg(9), "11:30:00");
    exec("showtime 9,hoje");
    EXPECT_EQ(reg(9), "10:00:00");
}

TEST_F(TimeWordsTest, DatesAcrossMonthAndYearEnds) {
    // Days count whole spans of 24 hours, not changes of date: 23:30 plus 2 hours falls on the
    // next date, yet gives 0 days and 02:00:00. In the fourth row 3 * 86400 + 61 seconds give 3
    // days and 00:01:01.
    const struct {
        const char* today;
        int realSecondsLater;
        const char* date;
        const char* time;
        const char* days;
        const char* rest;
    } cases[] = {
        {"31/12/2010 23:30:00", 2 * 3600, "01/01/2011", "01:30:00", "0", "02:00:00"},
        {"28/02/2011 22:00:00", 3 * 3600, "01/03/2011", "01:00:00", "0", "03:00:00"},
        {"28/02/2012 22:00:00", 3 * 3600, "29/02/2012", "01:00:00", "0", "03:00:00"},  // leap year
        {"30/04/2011 12:00:00", 3 * 86400 + 61, "03/05/2011", "12:01:01", "3", "00:01:01"},
        {"1/1/99", 86400, "02/01/1999", "00:00:00", "1", "00:00:00"},  // short forms
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        exec(std::string("sethoje ") + c.today);
        const QDateTime saved = real;
        real = real.addSecs(c.realSecondsLater);
        exec("setagora");
        exec("showdate 1,now");
        exec("showtime 2,agora");
        exec("diftime 3");
        EXPECT_EQ(reg(1), c.date);
        EXPECT_EQ(reg(2), c.time);
        EXPECT_EQ(reg(3), c.days);
        EXPECT_EQ(reg(4), c.rest);
        // Puts the clock back so that each row starts from the same instant.
        real = saved;
    }
}

TEST_F(TimeWordsTest, DifferenceIsAbsoluteAndBadTextsActAsEmpty) {
    exec("sethoje");  // the real clock: no offset
    // Now lies 24 hours and 30 seconds before today, 01/05 at 08:00:00, and the result carries no
    // sign.
    exec("setagora 30/04/2026 07:59:30");
    exec("diftime 3,4");
    EXPECT_EQ(reg(3), "1");
    EXPECT_EQ(reg(4), "00:00:30");

    // Not a date: the real clock, with no offset.
    exec("sethoje 31/02/2020");
    exec("showdate 1,hoje");
    EXPECT_EQ(reg(1), "01/05/2026");
    exec("setagora amanhã");
    exec("diftime 3,4");
    EXPECT_EQ(reg(3), "0");
    EXPECT_EQ(reg(4), "00:00:00");

    // Filled first, so that the empty result proves the unknown word wrote to the register.
    Form1->Registers[1] = "antes";
    exec("showdate 1,ontem");
    EXPECT_EQ(reg(1), "");
}
