#include "platform/secrets.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <map>
#include <memory>
#include <qt6keychain/keychain.h>

namespace vsecrets {
namespace {

const QString kService = QStringLiteral("Varnelo 3");
// A locked store may ask the user to unlock it; give that time, but never hang.
constexpr int kJobTimeoutMs = 30000;

bool g_decided = false;
bool g_session = false;
bool g_accepting = false;  // tests: memory standing in for the desktop's store
std::map<std::string, std::string> g_memory;

bool desktopStore() {
    if (!g_decided) {
        g_decided = true;
        // Without a session bus (headless, tests) no secret service can answer.
        g_session = qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !QCoreApplication::instance();
    }
    return !g_session;
}

struct Outcome {
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs a job to its end in a local event loop (the store answers asynchronously).
// A job that outlives the time-out deletes itself when it finishes.
Outcome run(QKeychain::Job* job) {
    auto out = std::make_shared<Outcome>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [out, &loop](QKeychain::Job* j) {
        out->done = true;
        out->error = j->error();
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(j)) out->data = r->binaryData();
        loop.quit();
    });
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a plain-text file
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!out->done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *out;
}

// Any failure other than a missing entry means the store cannot serve us:
// the rest of the session keeps its values in memory.
void fallBack(const Outcome& o, bool deleting = false) {
    if (!o.done) {
        g_session = true;
        return;
    }
    switch (o.error) {
        case QKeychain::NoError:
        case QKeychain::EntryNotFound:
            return;
        case QKeychain::CouldNotDeleteEntry:
            if (deleting) return;  // nothing there to delete
            [[fallthrough]];
        default:
            g_session = true;
    }
}

}  // namespace

std::string read(const std::string& key) {
    if (desktopStore() && !g_accepting) {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(QString::fromStdString(key));
        const Outcome o = run(job);
        fallBack(o);
        if (o.done && o.error == QKeychain::NoError) return o.data.toStdString();
        if (!g_session) return std::string();
    }
    auto it = g_memory.find(key);
    return it == g_memory.end() ? std::string() : it->second;
}

bool store(const std::string& key, const std::string& value) {
    if (g_accepting) {
        if (value.empty())
            g_memory.erase(key);
        else
            g_memory[key] = value;
        return true;
    }
    if (desktopStore()) {
        Outcome o;
        if (value.empty()) {
            auto* job = new QKeychain::DeletePasswordJob(kService);
            job->setKey(QString::fromStdString(key));
            o = run(job);
            fallBack(o, true);
        } else {
            auto* job = new QKeychain::WritePasswordJob(kService);
            job->setKey(QString::fromStdString(key));
            job->setBinaryData(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
            o = run(job);
            fallBack(o);
        }
        if (!g_session) return true;
    }
    if (value.empty())
        g_memory.erase(key);
    else
        g_memory[key] = value;
    return false;
}

bool persistent() { return desktopStore(); }

void useSessionStore() {
    g_decided = true;
    g_session = true;
    g_accepting = false;
    g_memory.clear();
}

void useAcceptingStoreForTests() {
    g_decided = true;
    g_session = false;
    g_accepting = true;
    g_memory.clear();
}

}  // namespace vsecrets
