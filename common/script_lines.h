// The running script's lines: a line list that tells when it may have changed.
// Every assignment and every access that could write gives the list a new
// version, never used before by any list, so whatever is derived from the
// lines (the label index) knows when to build itself again. Read through a
// const reference to leave the version as it is.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/lines.h"

class ScriptLineList : public Lines {
public:
    ScriptLineList() = default;
    ScriptLineList(const ScriptLineList& other) : Lines(other) {}
    ScriptLineList(const Lines& other) : Lines(other) {}
    ScriptLineList(Lines&& other) : Lines(std::move(other)) {}
    ScriptLineList(std::initializer_list<std::string> l) : Lines(l) {}

    ScriptLineList& operator=(const ScriptLineList& other) { return set(other); }
    ScriptLineList& operator=(const Lines& other) { return set(other); }
    ScriptLineList& operator=(Lines&& other) {
        touch();
        Lines::operator=(std::move(other));
        return *this;
    }
    ScriptLineList& operator=(std::initializer_list<std::string> l) {
        touch();
        Lines::operator=(l);
        return *this;
    }

    uint64_t version() const { return version_; }
    // For a change made through a plain Lines reference to this list.
    void touch() { version_ = ++lastVersion_; }

    // Reading.
    using Lines::at;
    using Lines::back;
    using Lines::begin;
    using Lines::cbegin;
    using Lines::cend;
    using Lines::data;
    using Lines::end;
    using Lines::front;
    using Lines::operator[];
    const Lines& lines() const { return *this; }

    // Writing: each gives a new version first.
    std::string& operator[](size_type i) { return touched().Lines::operator[](i); }
    std::string& at(size_type i) { return touched().Lines::at(i); }
    std::string& front() { return touched().Lines::front(); }
    std::string& back() { return touched().Lines::back(); }
    iterator begin() { return touched().Lines::begin(); }
    iterator end() { return touched().Lines::end(); }
    std::string* data() { return touched().Lines::data(); }
    void clear() { touched().Lines::clear(); }
    void push_back(const std::string& s) { touched().Lines::push_back(s); }
    void push_back(std::string&& s) { touched().Lines::push_back(std::move(s)); }
    template <class... A>
    std::string& emplace_back(A&&... a) {
        return touched().Lines::emplace_back(std::forward<A>(a)...);
    }
    void pop_back() { touched().Lines::pop_back(); }
    template <class... A>
    iterator insert(A&&... a) {
        return touched().Lines::insert(std::forward<A>(a)...);
    }
    template <class... A>
    iterator erase(A&&... a) {
        return touched().Lines::erase(std::forward<A>(a)...);
    }
    template <class... A>
    void resize(A&&... a) {
        touched().Lines::resize(std::forward<A>(a)...);
    }
    template <class... A>
    void assign(A&&... a) {
        touched().Lines::assign(std::forward<A>(a)...);
    }
    void swap(Lines& other) { touched().Lines::swap(other); }

private:
    ScriptLineList& set(const Lines& other) {
        touch();
        if (static_cast<const Lines*>(this) != &other) Lines::operator=(other);
        return *this;
    }
    ScriptLineList& touched() {
        touch();
        return *this;
    }

    static inline uint64_t lastVersion_ = 0;
    uint64_t version_ = ++lastVersion_;
};
