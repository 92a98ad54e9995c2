// Load on the web service: simulated players in one group, each moving every
// 100 ms and polling the chat every 2 s (and writing a line every 10 s), for a
// given time. Prints the number of requests, the failures and the reply times.
// Not a test: run it by hand (scripts/service-load.sh).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    std::vector<double> ms;
    long failures = 0;
};

std::string enc(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string o;
    for (unsigned char c : s) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            o += static_cast<char>(c);
        } else {
            o += '%';
            o += hex[c >> 4];
            o += hex[c & 15];
        }
    }
    return o;
}

void player(const std::string& host, int port, int id, int seconds, Result& out) {
    httplib::Client game(host, port), chat(host, port);
    for (auto* c : {&game, &chat}) {
        c->set_keep_alive(true);
        c->set_connection_timeout(5);
        c->set_read_timeout(5);
    }
    const std::string nick = "p" + std::to_string(id), grp = "carga";
    auto timed = [&](auto&& call, auto&& good) {
        const auto t0 = Clock::now();
        auto res = call();
        out.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!res || res->status != 200 || !good(res->body)) ++out.failures;
        return res;
    };
    auto star = [](const std::string& b) { return !b.empty() && b[0] == '*'; };
    auto join = timed([&] { return game.Get("/varnelo/MPentragrp.php?Pfx=carga&Grp=" + grp + "&Opc=in&Jog=" + enc(nick + "|p0|")); },
                      star);
    const std::string tok = join ? join->get_header_value("X-Varnelo-Token") : std::string();
    const std::string chatQuery = "?Pfx=carga&Grupo=" + grp + "&Posic=p0&Nick=" + nick + "&Tok=" + tok;
    long lastMsg = 0;
    const auto start = Clock::now(), end = start + std::chrono::seconds(seconds);
    auto nextMove = start + std::chrono::milliseconds(id * 2 % 100);
    auto nextChat = start + std::chrono::milliseconds(id * 40 % 2000);
    auto nextSay = start + std::chrono::milliseconds(1000 + id * 200 % 10000);
    int step = 0;
    while (Clock::now() < end) {
        const auto next = std::min({nextMove, nextChat, nextSay});
        std::this_thread::sleep_until(next);
        const auto now = Clock::now();
        if (now >= nextMove) {
            ++step;
            timed([&] {
                return game.Get("/varnelo/MPputjogpos.php?Pfx=carga&Grp=" + grp + "&Jog=" +
                                enc(nick + "|p" + std::to_string(step % 40) + "|") + "&Tok=" + tok);
            }, star);
            nextMove += std::chrono::milliseconds(100);
        }
        if (now >= nextChat) {
            timed([&] { return chat.Get("/varnelo/qmorv/MPgetjgs.php" + chatQuery); }, star);
            auto r = timed([&] { return chat.Get("/varnelo/qmorv/MPgetmsg.php" + chatQuery + "&NuMsg=" + std::to_string(lastMsg)); },
                           [](const std::string& b) { return b.empty() || b.rfind("*|", 0) == 0; });
            if (r) {
                // The last marker line's number.
                const size_t p = r->body.rfind("*|");
                if (p != std::string::npos) lastMsg = std::atol(r->body.c_str() + p + 2);
            }
            nextChat += std::chrono::seconds(2);
        }
        if (now >= nextSay) {
            httplib::MultipartFormDataItems body = {{"Texto", "ola de " + nick, "", ""}};
            timed([&] { return chat.Post("/varnelo/qmorv/MPputmsg.php" + chatQuery, body); }, star);
            nextSay += std::chrono::seconds(10);
        }
    }
    timed([&] { return game.Get("/varnelo/MPentragrp.php?Pfx=carga&Grp=" + grp + "&Opc=out&Jog=" + enc(nick + "||") + "&Tok=" + tok); },
          star);
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 8380, players = 50, seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--host") host = argv[i + 1];
        else if (a == "--port") port = std::atoi(argv[i + 1]);
        else if (a == "--players") players = std::atoi(argv[i + 1]);
        else if (a == "--seconds") seconds = std::atoi(argv[i + 1]);
    }
    std::vector<Result> results(static_cast<size_t>(players));
    std::vector<std::thread> threads;
    for (int i = 0; i < players; ++i)
        threads.emplace_back(player, host, port, i, seconds, std::ref(results[static_cast<size_t>(i)]));
    for (auto& t : threads) t.join();
    std::vector<double> all;
    long failures = 0;
    for (const auto& r : results) {
        all.insert(all.end(), r.ms.begin(), r.ms.end());
        failures += r.failures;
    }
    std::sort(all.begin(), all.end());
    auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<size_t>(q * all.size()))]; };
    std::printf("players %d, %d s: %zu requests (%.0f/s), %ld failed\n", players, seconds, all.size(),
                all.size() / static_cast<double>(seconds), failures);
    std::printf("reply time ms: median %.3f, p90 %.3f, p99 %.3f, max %.3f\n", at(0.5), at(0.9), at(0.99),
                all.empty() ? 0.0 : all.back());
    return failures == 0 ? 0 : 1;
}
