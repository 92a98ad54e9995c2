// The updater program's work: the new program package laid over the program
// in its folder, once the launcher has handed it over with the guard word.
#pragma once
#include <string>

namespace vinstall {

enum class Result {
    Installed,  // the program file is the package's bytes; the package is gone
    Refused,    // not our hand-off (wrong guard word, program or package name), or a
                // package that the signed list in the folder does not name with its hash
    NoPackage,  // the package is not in the folder
    Failed,     // the package could not be laid down; the old program is intact
};

// parameters is the hand-off text "<guard> varnelo3 varnelo3.zpp"; programDir
// ends with "/". Only a package that the folder's signed update list
// ("vrsvrn3.txt" with "vrsvrn3.sig") names with its SHA-256 is laid down. The
// program file is replaced in one rename, so a failure leaves the old one whole.
Result install(const std::string& programDir, const std::string& parameters);

}  // namespace vinstall
