// The game clock: its "today" and "now", set from the computer's clock or a
// date a script gives, the distance between them, and their date and time
// texts. Dates are day/month/year and times 24-hour hh:mm:ss.
#include <QDate>
#include <QTime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/strutil.h"
#include "interpreter/host.h"
#include "interpreter/words.h"
#include "player/form1.h"

namespace {

// The clock's values are wall-clock readings; kept as UTC so that a change of
// summer time never shifts a difference.
QDateTime wall(const QDateTime& t) { return QDateTime(t.date(), t.time(), Qt::UTC); }

// The time is read through the host's hook, and wall() relabels it without converting: 14:30 local
// stays 14:30. Every clock value must be made this way, or differences would mix time zones.
QDateTime realNow() { return wall(vhost::hooks().now()); }

// Whole number of one to four digits.
std::optional<int> part(std::string_view s) {
    // Four digits keep v at 9999 or less, so the sum below cannot overflow. Signs and blanks are
    // refused by the digit test.
    if (s.empty() || s.size() > 4) return std::nullopt;
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The pieces are views into the caller's text and must not outlive it. Empty pieces are kept:
// "10::30" gives three, and part() then refuses the middle one.
std::vector<std::string_view> splitOn(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

std::optional<QTime> readTime(std::string_view s) {
    const auto pieces = splitOn(s, ':');
    if (pieces.size() < 2 || pieces.size() > 3) return std::nullopt;
    const auto h = part(pieces[0]), m = part(pieces[1]);
    // Missing seconds count as 0, while seconds that are present but unreadable refuse the whole
    // time.
    const auto sec = pieces.size() == 3 ? part(pieces[2]) : std::optional<int>(0);
    if (!h || !m || !sec) return std::nullopt;
    // Ranges are left to QTime: "9:5" is read as 09:05:00, and "24:00" is invalid.
    const QTime t(*h, *m, *sec);
    if (!t.isValid()) return std::nullopt;
    return t;
}

std::optional<QDate> readDate(std::string_view s) {
    const auto pieces = splitOn(s, '/');
    if (pieces.size() != 3) return std::nullopt;
    const auto d = part(pieces[0]), m = part(pieces[1]), y = part(pieces[2]);
    // The limit of two digits on the first two pieces refuses a text that starts with a four-digit
    // year.
    if (!d || !m || !y || pieces[0].size() > 2 || pieces[1].size() > 2) return std::nullopt;
    int year = *y;
    // Two digits: the century that puts the year within 50 years of today.
    if (pieces[2].size() <= 2) year += year < 50 ? 2000 : 1900;
    // QDate refuses days the month does not have, such as 31/02.
    const QDate date(year, *m, *d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

}  // namespace

namespace vclock {

// "dd/mm/yyyy", "dd/mm/yyyy hh:mm[:ss]" or a time alone (on the date the
// system counts from, 30/12/1899); nothing for any other text.
std::optional<QDateTime> readDateTime(const std::string& text) {
    const std::string t = vstr::trim(text);
    if (t.empty()) return std::nullopt;
    // Without a blank this is npos, and the substr below then takes the whole text.
    const size_t blank = t.find(' ');
    const std::string_view first = std::string_view(t).substr(0, blank);
    if (first.find('/') == std::string_view::npos) {
        // A time alone may have nothing after it, so "10:30 pm" is refused.
        if (blank != std::string::npos) return std::nullopt;
        const auto time = readTime(first);
        if (!time) return std::nullopt;
        return QDateTime(QDate(1899, 12, 30), *time, Qt::UTC);
    }
    const auto date = readDate(first);
    if (!date) return std::nullopt;
    QTime time(0, 0, 0);
    if (blank != std::string::npos) {
        // The rest is trimmed, so several blanks may stand between date and time. A bad time
        // refuses the whole text and does not fall back to midnight.
        const auto tm = readTime(vstr::trim(std::string_view(t).substr(blank + 1)));
        if (!tm) return std::nullopt;
        time = *tm;
    }
    return QDateTime(*date, time, Qt::UTC);
}

}  // namespace vclock

void registerTimeWords(WordTable& t) {
    t.add("sethoje", &TForm3::DoSetToday);
    t.add("settoday", &TForm3::DoSetToday);
    t.add("setagora", &TForm3::DoSetNow);
    t.add("setnow", &TForm3::DoSetNow);
    t.add("diftime", &TForm3::DoDiffTime);
    t.add("diftime#", &TForm3::DoDiffTime);
    t.add("showdate", &TForm3::DoShowDate);
    t.add("showtime", &TForm3::DoShowDate);
}

// Sets both clock values to the same moment, so their distance starts at zero, and notes in
// ClockOffset how far that moment lies from the real clock. A text that cannot be read, or none,
// returns the game to real time.
TForm3::Flow TForm3::DoSetToday() {
    const QDateTime real = realNow();
    if (const auto given = vclock::readDateTime(RegValueOf(Prm1))) {
        ClockToday = *given;
        ClockNow = *given;
        // In milliseconds, positive when the given moment lies ahead: two days ahead is 172800000.
        // DoSetNow adds it, so the game's time runs on from the given date.
        ClockOffset = real.msecsTo(*given);
    } else {
        ClockToday = real;
        ClockNow = real;
        ClockOffset = 0;
    }
    return Flow::Done;
}

// Moves only ClockNow; ClockToday stays as the fixed end that DoDiffTime measures from.
TForm3::Flow TForm3::DoSetNow() {
    const auto given = vclock::readDateTime(RegValueOf(Prm1));
    ClockNow = (given ? *given : realNow()).addMSecs(ClockOffset);
    return Flow::Done;
}

// Writes the distance between the two clock values to registers whose indexes the parameters give.
// An index that is missing or unreadable falls to the one after the previous register, starting
// from 0.
TForm3::Flow TForm3::DoDiffTime() {
    auto reg = [this](const std::string& p, int dflt) {
        const std::string v = RegIndexOf(p);
        return v.empty() ? dflt : vstr::toIntDef(v, dflt);
    };
    const int r1 = reg(Prm1, 0);
    // The comparison adds 1, or 0 at the largest int, where the sum would overflow.
    const int r2 = reg(Prm2, r1 + (r1 < INT32_MAX));
    // Both values cut to whole seconds.
    const auto seconds = [](const QDateTime& t) { return wall(t).toSecsSinceEpoch(); };
    // The absolute value makes the order of the two moments irrelevant.
    const long long d = std::llabs(seconds(ClockNow) - seconds(ClockToday));
    // 93784 seconds give 1 day and a rest of 7384, which is 2 hours, 3 minutes and 4 seconds.
    const long long days = d / 86400, rest = d % 86400;
    const long long h = rest / 3600, m = rest / 60 % 60, s = rest % 60;
    Lines& regs = Form1->Registers;
    at(regs, r1) = vstr::intToStr(days);
    // "diftime" writes the days and one text such as "02:03:04"; "diftime#" spreads 2, 3 and 4
    // without padding over three registers.
    if (Cmd == "diftime") {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
        at(regs, r2) = buf;
    } else {
        const int r3 = reg(Prm3, r2 + (r2 < INT32_MAX));
        const int r4 = reg(Prm4, r3 + (r3 < INT32_MAX));
        at(regs, r2) = vstr::intToStr(h);
        at(regs, r3) = vstr::intToStr(m);
        at(regs, r4) = vstr::intToStr(s);
    }
    return Flow::Done;
}

TForm3::Flow TForm3::DoShowDate() {
    const std::string p1 = RegIndexOf(Prm1);
    // Resolved before the target is cleared, since Prm2 may refer to that same register.
    const std::string which = RegValueOf(Prm2);
    std::string& r = at(Form1->Registers, p1.empty() ? 0 : vstr::toIntDef(p1, 0));
    r.clear();
    const QDateTime* value = nullptr;
    if (which == "hoje" || which == "today")
        value = &ClockToday;
    else if (which == "agora" || which == "now")
        value = &ClockNow;
    // A word other than the four above leaves the register empty.
    if (!value) return Flow::Done;
    const QString text = Cmd == "showdate" ? value->date().toString(QStringLiteral("dd/MM/yyyy"))
                                           : value->time().toString(QStringLiteral("HH:mm:ss"));
    r = text.toStdString();
    return Flow::Done;
}
