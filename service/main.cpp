// varnelo3-service: the web service of the program, on 127.0.0.1:8380 unless
// told otherwise. See service/PROTOCOL.md.
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "service/service.h"

namespace {

// Returns 2, which main passes on as the exit code for a wrong command line.
int usage() {
    std::cerr << "uso: varnelo3-service [--host ENDERECO] [--port PORTA] [--db ARQUIVO] [--files PASTA] [--threads N]\n"
                 "       varnelo3-service [--db ARQUIVO] --add-account LOGIN   (senha lida da entrada padrao)\n"
                 "Sem --db nem --files, os dados ficam em "
              << vservice::defaultDataFolder() << "\n";
    return 2;
}

// Every kept connection is a descriptor: take as many as allowed.
void raiseDescriptorLimit() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        // The soft limit can be raised up to the hard one without special rights. A failure is
        // ignored and the former limit stays.
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

}  // namespace

int main(int argc, char** argv) {
    vservice::Options opt;
    std::string host = "127.0.0.1", account, db, files;
    int port = 8380;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the value after an option and moves i past it. At the end of the line it gives
        // null, the test fails and the chain falls through to usage().
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--host" && (v = next())) host = v;
        else if (a == "--port" && (v = next())) port = std::atoi(v);
        else if (a == "--db" && (v = next())) db = v;
        else if (a == "--files" && (v = next())) files = v;
        else if (a == "--threads" && (v = next())) opt.threads = std::atoi(v);
        else if (a == "--add-account" && (v = next())) account = v;
        else return usage();
    }
    if (port < 0 || port > 65535 || opt.threads < 1 || opt.threads > 64) return usage();
    // The user's data folder, not the folder the service happens to start from.
    opt.database = db.empty() ? vservice::defaultDataFolder() + "/varnelo3-service.db" : db;
    opt.filesDir = files.empty() ? vservice::defaultDataFolder() + "/files" : files;
    raiseDescriptorLimit();
    // The signals are taken by one thread that stops the service; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Done before the service is built, because new threads inherit this mask: in a thread without
    // it, the signal's default action would end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a connection the client has closed could end the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        vservice::Service service(opt);
        if (!account.empty()) {
            std::string password;
            std::getline(std::cin, password);
            // Input with Windows line ends leaves a carriage return that is not part of the
            // password.
            if (!password.empty() && password.back() == '\r') password.pop_back();
            if (!service.addAccount(account, password)) {
                std::cerr << "conta nao criada (login e senha de 1 a 255 bytes)\n";
                return 1;
            }
            std::cout << "conta " << account << " gravada\n";
            return 0;
        }
        // Port 0 asks for any free port; the line printed below shows the one bound.
        const int bound = service.bind(host, port);
        if (bound < 0) {
            std::cerr << "nao foi possivel usar " << host << ":" << port << "\n";
            return 1;
        }
        // This thread takes the first blocked signal that arrives and then ends listen() below
        // through stop().
        std::thread([&service, stopSignals] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            service.stop();
        }).detach();
        std::cout << "varnelo3-service em http://" << host << ":" << bound << "/" << std::endl;
        return service.listen() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
