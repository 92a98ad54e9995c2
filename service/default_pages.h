// The navigator's pages that a new files folder of the service starts with,
// so that the program's web navigator shows working pages before anyone has
// put the real ones there.
#pragma once
#include <string>

namespace vservice {

// Writes "varnelo/pags/" index, menu and question pages under dir (made when
// missing). False when a file could not be written.
bool writeDefaultPages(const std::string& dir);
// The reply to an address that leads to no file.
std::string notFoundPage();

}  // namespace vservice
