/*
 * Checks a signed update list and turns it into a Manifest, and supplies the hashing, signing and
 * version ordering around it. verify decodes the key and signature, checks the signature over the
 * raw list bytes and only then splits and parses them, so no parsed field comes from bytes that
 * failed the check. The hashes it returns are lower-case hex, the form that sha256Hex and
 * pathSha256Hex also produce, so the two can be compared as plain strings. A check that fails
 * gives an empty value: nullopt, an empty string or an empty pair.
 */
#include "tools/update_manifest.h"

#include <sodium.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "common/lines.h"
#include "common/paths.h"
#include "tools/web_commands.h"

namespace vupdate {

namespace {
constexpr const char* kMakerKey = "212e2bb6ae180bbac7138b033e0b1c66d6596b2d1f061e040ff4530d8d536743";
constexpr const char* kGuardWord = "vx7k2m9";

// The static runs sodium_init once and keeps its result for the life of the process. A negative
// result means failure; 1 only means that the library was set up before.
bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Succeeds only for exactly 2 * bytes hex digits, so 32 bytes need 64. With no end pointer,
// sodium_hex2bin refuses stray characters and text that is too long; the len test catches text
// that is too short.
std::optional<std::string> fromHex(const std::string& hex, size_t bytes) {
    std::string out(bytes, '\0');
    size_t len = 0;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), bytes, hex.data(), hex.size(), nullptr, &len,
                       nullptr) != 0 ||
        len != bytes)
        return std::nullopt;
    return out;
}

// sodium_bin2hex also writes a closing zero, so the buffer is one longer and then cut: 32 bytes
// take 65 characters and return 64.
std::string toHex(const unsigned char* bin, size_t n) {
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bin, n);
    out.pop_back();
    return out;
}

// A variable that is set but empty counts as not set.
std::string setting(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : fallback;
}

// Cuts the end only, such as the line end of a key or signature file; a leading blank stays and
// makes fromHex fail.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}
}  // namespace

const std::string* Manifest::hashOf(const std::string& name) const {
    for (const auto& [n, h] : files)
        if (n == name) return &h;
    return nullptr;
}

std::optional<Manifest> verify(const std::string& list, const std::string& signatureHex,
                               const std::string& publicKeyHex) {
    if (!ready()) return std::nullopt;
    const auto key = fromHex(trimmed(publicKeyHex), crypto_sign_PUBLICKEYBYTES);
    const auto sig = fromHex(trimmed(signatureHex), crypto_sign_BYTES);
    if (!key || !sig) return std::nullopt;
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig->data()),
                                    reinterpret_cast<const unsigned char*>(list.data()), list.size(),
                                    reinterpret_cast<const unsigned char*>(key->data())) != 0)
        return std::nullopt;
    const Lines lines = vlines::split(list);
    if (lines.empty()) return std::nullopt;
    Manifest m;
    m.version = lines[0];
    for (size_t i = 1; i < lines.size(); ++i) {
        // The last blank divides the line, so earlier blanks stay in the name that plainName
        // judges.
        const auto blank = lines[i].rfind(' ');
        if (blank == std::string::npos) return std::nullopt;
        std::string name = lines[i].substr(0, blank), hash = lines[i].substr(blank + 1);
        if (!vweb::plainName(name) || !fromHex(hash, crypto_hash_sha256_BYTES)) return std::nullopt;
        // fromHex accepts capitals too, while toHex writes small letters.
        for (char& c : hash) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // One hash per file: a name listed twice could not be laid down once.
        if (m.hashOf(name)) return std::nullopt;
        m.files.emplace_back(std::move(name), std::move(hash));
    }
    return m;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return toHex(h, sizeof h);
}

std::string fileSha256Hex(const std::string& name) { return pathSha256Hex(vpath::resolve(name)); }

std::string pathSha256Hex(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in || !ready()) return {};
    // Read in blocks: a program package is never held whole.
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    char block[65536];
    // The last block is usually short: read fails, but gcount still tells how much came. A file of
    // 70000 bytes gives 65536, then 4464; without the second test that tail would be left out of
    // the hash.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block),
                                  static_cast<unsigned long long>(in.gcount()));
    // A read error also ends the loop, and would otherwise yield the hash of only part of the
    // file.
    if (in.bad()) return {};
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, h);
    return toHex(h, sizeof h);
}

int compareVersions(const std::string& a, const std::string& b) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Numbers of any length: leading zeros dropped, then the longer is larger.
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            // The runs now start at their first digit that is not zero, so "007" and "7" tie. In
            // "3.10" against "3.9" the run "10" has two digits and "9" has one, which decides it
            // without converting to a number that could overflow.
            const size_t si = i, sj = j;
            while (i < a.size() && isDigit(a[i])) ++i;
            while (j < b.size() && isDigit(b[j])) ++j;
            if (i - si != j - sj) return i - si < j - sj ? -1 : 1;
            if (const int c = a.compare(si, i - si, b, sj, j - sj); c != 0) return c < 0 ? -1 : 1;
            continue;
        }
        // A number ranks after any other text at the same place.
        if (isDigit(a[i]) != isDigit(b[j])) return isDigit(a[i]) ? 1 : -1;
        if (lower(a[i]) != lower(b[j])) return lower(a[i]) < lower(b[j]) ? -1 : 1;
        ++i, ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::string publicKey() { return setting("VARNELO3_UPDATE_KEY", kMakerKey); }
std::string guardWord() { return setting("VARNELO3_UPDATE_GUARD", kGuardWord); }

// The secret key is not trimmed here, so a line end after it makes it malformed and the result
// empty.
std::string signHex(const std::string& list, const std::string& secretKeyHex) {
    if (!ready()) return {};
    const auto key = fromHex(secretKeyHex, crypto_sign_SECRETKEYBYTES);
    if (!key) return {};
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(list.data()), list.size(),
                         reinterpret_cast<const unsigned char*>(key->data()));
    return toHex(sig, sizeof sig);
}

std::pair<std::string, std::string> newKeyPair() {
    if (!ready()) return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    return {toHex(pk, sizeof pk), toHex(sk, sizeof sk)};
}

}  // namespace vupdate
