// varnelo3-service: the web service of the program, on 127.0.0.1:8380 unless
// told otherwise. See service/PROTOCOL.md.
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include "service/service.h"

namespace {

vservice::Service* g_service = nullptr;

void onSignal(int) {
    if (g_service) g_service->stop();
}

int usage() {
    std::cerr << "uso: varnelo3-service [--host ENDERECO] [--port PORTA] [--db ARQUIVO] [--files PASTA]\n"
                 "       varnelo3-service [--db ARQUIVO] --add-account LOGIN   (senha lida da entrada padrao)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    vservice::Options opt;
    std::string host = "127.0.0.1", account;
    int port = 8380;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--host" && (v = next())) host = v;
        else if (a == "--port" && (v = next())) port = std::atoi(v);
        else if (a == "--db" && (v = next())) opt.database = v;
        else if (a == "--files" && (v = next())) opt.filesDir = v;
        else if (a == "--add-account" && (v = next())) account = v;
        else return usage();
    }
    if (port < 0 || port > 65535) return usage();
    try {
        vservice::Service service(opt);
        if (!account.empty()) {
            std::string password;
            std::getline(std::cin, password);
            if (!password.empty() && password.back() == '\r') password.pop_back();
            if (!service.addAccount(account, password)) {
                std::cerr << "conta nao criada (login e senha de 1 a 255 bytes)\n";
                return 1;
            }
            std::cout << "conta " << account << " gravada\n";
            return 0;
        }
        const int bound = service.bind(host, port);
        if (bound < 0) {
            std::cerr << "nao foi possivel usar " << host << ":" << port << "\n";
            return 1;
        }
        g_service = &service;
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::cout << "varnelo3-service em http://" << host << ":" << bound << "/" << std::endl;
        const bool ok = service.listen();
        g_service = nullptr;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
