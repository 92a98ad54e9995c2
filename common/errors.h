// The system's error types. Each carries the message the user sees in the
// application's standard error report.
#pragma once
#include <stdexcept>
#include <string>

// Base of every error the program raises on purpose (messages are Windows-1252).
class VError : public std::runtime_error {
public:
    explicit VError(const std::string& msg) : std::runtime_error(msg) {}
};

// A text that is not a valid number or colour.
class EConvertError : public VError {
public:
    using VError::VError;
};

// A file that cannot be opened or created.
class EFOpenError : public VError {
public:
    using VError::VError;
};

// A read or write that failed after opening.
class EInOutError : public VError {
public:
    using VError::VError;
};

// An index outside a list, register table, grid or frame strip.
class EListError : public VError {
public:
    using VError::VError;
};

// A division or modulo by zero.
class EDivByZero : public VError {
public:
    EDivByZero() : VError("Division by zero") {}
};

// Memory that a script asks for beyond what the program allows.
class EOutOfMemory : public VError {
public:
    EOutOfMemory() : VError("Out of memory") {}
};

// A fractional result too large to hold.
class EOverflow : public VError {
public:
    EOverflow() : VError("Floating point overflow") {}
};

// Checked list access: raises EListError like the original's list classes.
// The raise is kept out of line so that the check itself is inlined.
[[noreturn, gnu::cold, gnu::noinline]] inline void throwListIndex(long long i) {
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
}
template <class Vec>
auto& at(Vec& v, long long i) {
    if (i < 0 || i >= static_cast<long long>(v.size())) [[unlikely]]
        throwListIndex(i);
    return v[static_cast<size_t>(i)];
}

// Checked whole-number division and modulo.
inline int checkedDiv(int a, int b) {
    if (b == 0) throw EDivByZero();
    if (a == INT32_MIN && b == -1) return a;
    return a / b;
}
inline int checkedMod(int a, int b) {
    if (b == 0) throw EDivByZero();
    if (b == -1) return 0;
    return a % b;
}
