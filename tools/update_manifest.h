// The program update's signed list: the newest version's text and, for every
// file of the update, its name and SHA-256. The list's bytes carry an Ed25519
// signature of the maker; nothing of an update is used before it checks.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vupdate {

struct Manifest {
    std::string version;
    std::vector<std::pair<std::string, std::string>> files;  // name, SHA-256 in lower-case hex
    const std::string* hashOf(const std::string& name) const;
};

// The list is "vrsvrn3.txt": line 0 the version text, then one line per file,
// "<name> <SHA-256 hex>"; its signature "vrsvrn3.sig" is the detached signature
// of the list's bytes in hex. None when the key or signature is malformed, the
// signature does not check, or a line is not a plain name and a hash, or names
// a file a second time.
std::optional<Manifest> verify(const std::string& list, const std::string& signatureHex,
                               const std::string& publicKeyHex);

// The order of two version texts: below 0 when a is older than b, 0 when they
// are the same version, above 0 when a is newer. Runs of digits compare as
// numbers ("3.10" after "3.9"), other runs by text ignoring the letter case,
// and a text that goes on is newer than its beginning ("3.0s" after "3.0").
int compareVersions(const std::string& a, const std::string& b);

std::string sha256Hex(const std::string& bytes);
// The SHA-256 of a file's bytes; empty when it cannot be read. fileSha256Hex
// takes a program name (see vpath::resolve), pathSha256Hex a file-system path.
std::string fileSha256Hex(const std::string& name);
std::string pathSha256Hex(const std::string& path);

// The public key the signature is checked with: the setting VARNELO3_UPDATE_KEY,
// else the maker's key built in.
std::string publicKey();
// The word the updater program checks before it acts: VARNELO3_UPDATE_GUARD,
// else the built-in word.
std::string guardWord();

// Signs a list (tests and the maker's release step): the signature in hex.
std::string signHex(const std::string& list, const std::string& secretKeyHex);
// A fresh key pair in hex: public, secret.
std::pair<std::string, std::string> newKeyPair();

}  // namespace vupdate
