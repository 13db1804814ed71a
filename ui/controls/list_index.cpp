// The list box's index of first letters (list_index.h). An index that has
// lost step with its list (a count the list box did not give it, texts
// read another way since) is made again from the items at the next search;
// one that cannot get memory is dropped, and its list searched item by item.
#include "ui/controls/list_index.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "screen/cp437.h"
#include "screen/unicode.h"

namespace velm {

namespace {

// Letters below 256 (every ASCII and Latin-1 one, so every item of a code
// page 437 list) in a table, the rest of any script by their letter.
struct Index {
    std::array<std::vector<int32_t>, 256> low;
    std::unordered_map<char32_t, std::vector<int32_t>> high;
    int32_t count = 0;  // items indexed; -1 once out of step
    bool utf8 = true;   // how the texts were read

    std::vector<int32_t>& at(char32_t letter) { return letter < 256 ? low[letter] : high[letter]; }
    const std::vector<int32_t>* find(char32_t letter) const {
        if (letter < 256) return &low[letter];
        auto it = high.find(letter);
        return it == high.end() ? nullptr : &it->second;
    }
    template <typename F>
    void each(F f) {
        for (auto& v : low) f(v);
        for (auto& [letter, v] : high) f(v);
    }
    void clear() {
        for (auto& v : low) v.clear();
        high.clear();
    }
};

std::unordered_map<const ListItem*, Index>& indexes() {
    static std::unordered_map<const ListItem*, Index> all;
    return all;
}

Index* find(const ListItem* items) {
    if (!items) return nullptr;
    auto it = indexes().find(items);
    return it == indexes().end() ? nullptr : &it->second;
}

// Runs a change that may need memory; without it the index goes.
template <typename F>
void change(const ListItem* items, F f) {
    Index* x = find(items);
    if (!x || x->count < 0) return;
    try {
        f(*x);
    } catch (...) {
        indexes().erase(items);
    }
}

void add_sorted(std::vector<int32_t>& v, int32_t index) { v.insert(std::lower_bound(v.begin(), v.end(), index), index); }

bool take_out(std::vector<int32_t>& v, int32_t index) {
    auto p = std::lower_bound(v.begin(), v.end(), index);
    if (p == v.end() || *p != index) return false;
    v.erase(p);
    return true;
}

// Under whatever letter it was filed: its text may have changed in place
// before it was given again.
void take_out_any(Index& x, int32_t index, char32_t letter) {
    if (take_out(x.at(letter), index)) return;
    bool gone = false;
    x.each([&](std::vector<int32_t>& v) { gone = gone || take_out(v, index); });
}

bool rebuild(Index& x, const ListItem* items, int32_t count) {
    try {
        x.clear();
        for (int32_t i = 0; i < count; ++i) x.at(letter_of(items[i])).push_back(i);
        x.count = count;
        x.utf8 = utf8_texts;
        return true;
    } catch (...) {
        indexes().erase(items);
        return false;
    }
}

int32_t linear_search(const ListItem* items, int32_t count, int32_t current, char32_t ch) {
    for (int32_t i = std::min(current + 1, count - 1); i < count; ++i)
        if (i >= 0 && letter_of(items[i]) == ch) return i;
    for (int32_t i = 0; i < current && i < count; ++i)
        if (letter_of(items[i]) == ch) return i;
    return -1;
}

int32_t indexed_search(const Index& x, int32_t count, int32_t current, char32_t ch) {
    const std::vector<int32_t>* found = x.find(ch);
    if (!found) return -1;
    const std::vector<int32_t>& v = *found;
    auto p = std::lower_bound(v.begin(), v.end(), std::min(current + 1, count - 1));
    if (p != v.end() && *p < count) return *p;
    if (!v.empty() && v.front() < current && v.front() < count) return v.front();
    return -1;
}

}  // namespace

char32_t letter_fold(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    // Through the capital: final sigma and sigma are one letter.
    return unicode_lower(unicode_upper(c));
}

char32_t letter_of(const ListItem& item) {
    if (!item.text) return 0;
    TextReader r(item.text);
    if (r.done()) return 0;
    auto first = static_cast<uint8_t>(*r.p);
    if (!r.utf8) return letter_fold(cp437_glyph(first));
    // An ASCII letter with no mark after it, as every item of a code page
    // 437 list of ASCII begins: no grapheme to take apart.
    if (first < 0x80 && static_cast<uint8_t>(r.p[1]) < 0x80) return letter_fold(first);
    std::string_view t(r.p, static_cast<size_t>(r.end - r.p));
    // The first character as it shows: e + U+0301 is the letter é.
    return letter_fold(utf8_first(utf8_nfc(t.substr(0, next_grapheme(t, 0)))));
}

void letter_index_make(const ListItem* items) {
    if (!items) return;
    try {
        Index x;
        x.utf8 = utf8_texts;
        indexes()[items] = std::move(x);
    } catch (...) {
        indexes().erase(items);
    }
}

void letter_index_drop(const ListItem* items) {
    if (items) indexes().erase(items);
}

void letter_index_append(const ListItem* items, int32_t index) {
    change(items, [&](Index& x) {
        if (x.count != index) {
            x.count = -1;
            return;
        }
        x.at(letter_of(items[index])).push_back(index);
        x.count = index + 1;
    });
}

void letter_index_insert(const ListItem* items, int32_t index, int32_t count) {
    change(items, [&](Index& x) {
        if (x.count != count - 1) {
            x.count = -1;
            return;
        }
        x.each([&](std::vector<int32_t>& v) {
            for (auto p = std::lower_bound(v.begin(), v.end(), index); p != v.end(); ++p) ++*p;
        });
        add_sorted(x.at(letter_of(items[index])), index);
        x.count = count;
    });
}

void letter_index_remove(const ListItem* items, int32_t index, int32_t count, char32_t oldletter) {
    change(items, [&](Index& x) {
        if (x.count != count + 1) {
            x.count = -1;
            return;
        }
        take_out_any(x, index, oldletter);
        x.each([&](std::vector<int32_t>& v) {
            for (auto p = std::upper_bound(v.begin(), v.end(), index); p != v.end(); ++p) --*p;
        });
        x.count = count;
    });
}

void letter_index_set(const ListItem* items, int32_t index, int32_t count, char32_t oldletter) {
    change(items, [&](Index& x) {
        char32_t now = letter_of(items[index]);
        if (x.count != count) {
            x.count = -1;
            return;
        }
        take_out_any(x, index, oldletter);
        add_sorted(x.at(now), index);
    });
}

void letter_index_clear(const ListItem* items) {
    change(items, [](Index& x) {
        x.clear();
        x.count = 0;
    });
}

int32_t letter_search(const ListItem* items, int32_t count, int32_t current, char32_t ch) {
    if (!items || count <= 0) return -1;
    Index* x = find(items);
    if (!x) return linear_search(items, count, current, ch);
    if ((x->count != count || x->utf8 != utf8_texts) && !rebuild(*x, items, count))
        return linear_search(items, count, current, ch);
    int32_t found = indexed_search(*x, count, current, ch);
    // A text changed behind the list's back: the index is made again.
    if (found >= 0 && letter_of(items[found]) != ch) {
        if (!rebuild(*x, items, count)) return linear_search(items, count, current, ch);
        found = indexed_search(*x, count, current, ch);
    }
    return found;
}

}  // namespace velm
