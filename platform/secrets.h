// The desktop's secret store for the few values that must never sit in a
// plain file (the upload password and index). Where no store answers (no
// session bus, no secret service, headless runs) the values are kept in
// memory for this session only. Values are never logged or shown.
#pragma once
#include <string>

namespace vsecrets {

// Keys of the stored values.
inline constexpr const char* kUploadPassword = "upload-password";
inline constexpr const char* kUploadIndex = "upload-index";

// The value stored under key (Windows-1252 bytes); empty when there is none.
std::string read(const std::string& key);
// Stores value under key; an empty value removes the entry. True when the
// desktop's store accepted it; false when it is kept for this session only.
bool store(const std::string& key, const std::string& value);

// True while the desktop's store is in use; false once the values live in
// memory for the session.
bool persistent();
// Keeps everything in memory from now on, and forgets what it held (tests).
void useSessionStore();
// Tests: an in-memory store that accepts values as the desktop's store would.
void useAcceptingStoreForTests();

}  // namespace vsecrets
