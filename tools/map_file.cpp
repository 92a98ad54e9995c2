/*
 * Reads a map into a fixed-length list of lines, looks cells up in it and vets names before they
 * become files. load checks the size on disk and hands the text to parse, which cuts or pads it to
 * kLines and checks the tile lines. cellLine and tileOf do not rely on that and accept a list of
 * another length.
 */
#include "tools/map_file.h"

#include <sys/stat.h>

#include "common/errors.h"
#include "common/paths.h"
#include "common/text.h"

namespace vmap {

Lines emptyMap() { return Lines(static_cast<size_t>(kLines)); }

namespace {

bool isTileText(const std::string& s) {
    if (s.empty() || s.size() > 2) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    // Each type has one spelling: "7" passes, "07" does not.
    if (s.size() == 2 && s[0] == '0') return false;
    return std::stoi(s) <= kMaxTile;
}

// cellLine returns a reference, so its answer for an index out of range must outlive the call.
const std::string kEmpty;

}  // namespace

Lines parse(std::string_view bytes) {
    if (static_cast<long long>(bytes.size()) > kMaxFileBytes) throw EConvertError("Map file too large");
    Lines lines = vlines::split(bytes);
    if (lines.size() > static_cast<size_t>(kLines)) lines.resize(static_cast<size_t>(kLines));
    lines.resize(static_cast<size_t>(kLines));
    for (int c = 0; c < kCells; ++c) {
        const std::string& tile = lines[static_cast<size_t>(kLinesPerCell * c + kTile)];
        if (!tile.empty() && !isTileText(tile)) throw EConvertError("'" + tile + "' is not a valid integer value");
    }
    return lines;
}

Lines load(const std::string& path) {
    struct stat st {};
    // When stat fails the size check is passed over, and the read below reports the error.
    if (::stat(vpath::resolve(path).c_str(), &st) == 0 && st.st_size > kMaxFileBytes)
        throw EConvertError("Map file too large");
    return parse(vlines::readAll(path));
}

void save(const std::string& path, const Lines& map) { vlines::save(path, map); }

const std::string& cellLine(const Lines& map, int cell, int offset) {
    const long long i = static_cast<long long>(kLinesPerCell) * cell + offset;
    if (cell < 0 || i < 0 || i >= static_cast<long long>(map.size())) return kEmpty;
    return map[static_cast<size_t>(i)];
}

int tileOf(const Lines& map, int cell) {
    const std::string& t = cellLine(map, cell, kTile);
    return isTileText(t) ? std::stoi(t) : 0;
}

void checkFileStem(const std::string& name, const std::string& ext) {
    // The length is counted in UTF-8 bytes with the extension included, as one accented letter
    // takes more than one byte.
    bool ok = !name.empty() && name != "." && name != ".." && vtext::toUtf8(name + ext).size() <= 255;
    for (unsigned char ch : name)
        if (ch < 32 || ch == '/' || ch == '\\') ok = false;
    if (!ok) throw EFOpenError(vpath::openErrorText(name + ext));
}

}  // namespace vmap
