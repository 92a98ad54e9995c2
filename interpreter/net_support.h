// Shared by the network instructions: query values, replies into registers.
#pragma once
#include <string>

#include "platform/http.h"

namespace vnet {

// A query value, percent-encoded as Windows-1252 bytes.
inline std::string enc(const std::string& value) { return vhttp::encodeQueryValue(value); }
// A reply made to fit one register: a final line end is dropped and every
// inner line end becomes "§".
std::string oneRegister(std::string reply);
// The number rule; fallback when the text is not a number.
int numberOr(const std::string& text, int fallback);
// 0 <= r <= the highest register.
bool registerInRange(long long r);

}  // namespace vnet
