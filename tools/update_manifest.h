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
// signature does not check, or a line is not a plain name and a hash.
std::optional<Manifest> verify(const std::string& list, const std::string& signatureHex,
                               const std::string& publicKeyHex);

std::string sha256Hex(const std::string& bytes);
// The SHA-256 of a file's bytes; empty when it cannot be read.
std::string fileSha256Hex(const std::string& path);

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
