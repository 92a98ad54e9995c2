#include "tools/installer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "tools/update_manifest.h"
#include "tools/web_commands.h"

namespace fs = std::filesystem;

namespace vinstall {

namespace {
// A small file's bytes; none when it is missing, unreadable or larger than the
// update list ever is.
std::optional<std::string> readSmall(const fs::path& path) {
    constexpr std::uintmax_t kMaxBytes = 1 << 20;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

// The SHA-256 that the folder's signed update list gives the package; none
// when the list does not check or does not name it.
std::optional<std::string> signedHash(const fs::path& dir, const std::string& package) {
    const auto list = readSmall(dir / "vrsvrn3.txt"), signature = readSmall(dir / "vrsvrn3.sig");
    if (!list || !signature) return std::nullopt;
    const auto manifest = vupdate::verify(*list, *signature, vupdate::publicKey());
    const std::string* hash = manifest ? manifest->hashOf(package) : nullptr;
    if (!hash) return std::nullopt;
    return *hash;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == ' ')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}
}  // namespace

Result install(const std::string& programDir, const std::string& parameters) {
    const auto w = words(parameters);
    if (w.size() != 3 || w[0] != vupdate::guardWord() || w[1] != "varnelo3" || !vweb::plainName(w[2]) ||
        w[2] == w[1])
        return Result::Refused;
    const fs::path dir(programDir);
    const fs::path package = dir / w[2], program = dir / w[1], fresh = dir / (w[1] + ".novo");
    std::error_code ec;
    if (!fs::is_regular_file(package, ec)) return Result::NoPackage;
    const auto hash = signedHash(dir, w[2]);
    if (!hash) return Result::Refused;
    fs::remove(fresh, ec);
    const bool laid = fs::copy_file(package, fresh, ec) &&
                      (fs::permissions(fresh,
                                       fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec,
                                       ec),
                       !ec);
    if (!laid) {
        fs::remove(fresh, ec);
        return Result::Failed;
    }
    // The bytes that become the program are the ones the list names.
    if (vupdate::pathSha256Hex(fresh.string()) != *hash) {
        fs::remove(fresh, ec);
        return Result::Refused;
    }
    fs::rename(fresh, program, ec);
    if (ec) {
        fs::remove(fresh, ec);
        return Result::Failed;
    }
    fs::remove(package, ec);
    return Result::Installed;
}

}  // namespace vinstall
