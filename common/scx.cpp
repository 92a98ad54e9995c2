/*
 * Subtracts key digits from three-digit numbers to turn scrambled bytes into lines, with the key
 * chosen once from the environment or the built-in default.
 */
#include "common/scx.h"

#include <cstdlib>

#include "common/errors.h"

namespace vscx {

const std::string& defaultKey() {
    static const std::string k =
        "3141592653589793238462643383279502884197169399375105820974944592307816406286208998628034825342117067";
    return k;
}

const std::string& key() {
    // Runs at the first call only, so a later change of the environment has no effect.
    static const std::string k = [] {
        const char* env = std::getenv("VARNELO3_SCX_KEY");
        if (!env || !*env) return defaultKey();
        std::string s(env);
        for (char c : s)
            if (c < '0' || c > '9') return defaultKey();
        return s;
    }();
    return k;
}

Lines decode(std::string_view bytes, std::string_view k) {
    Lines out;
    if (k.empty()) k = defaultKey();
    // Declared outside the line loop because the key position carries over from line to line.
    size_t ki = 0;
    for (const auto& line : vlines::split(bytes)) {
        std::string text;
        text.reserve(line.size() / 3 + 1);
        for (size_t i = 0; i + 3 <= line.size(); i += 3) {
            int n = 0;
            for (size_t j = i; j < i + 3; ++j) {
                char c = line[j];
                if (c < '0' || c > '9') throw EConvertError("'" + line.substr(i, 3) + "' is not a valid integer value");
                n = n * 10 + (c - '0');
            }
            int d = k[ki] - '0';
            ki = (ki + 1) % k.size();
            // Wraps a negative difference back into a byte: 002 minus digit 5 is -3, which becomes
            // 253.
            text.push_back(static_cast<char>(((n - d) % 256 + 256) % 256));
        }
        text.push_back(' ');
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace vscx
