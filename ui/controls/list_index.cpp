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

namespace velm {

namespace {

struct Index {
    std::array<std::vector<int32_t>, 256> at;
    int32_t count = 0;  // items indexed; -1 once out of step
    bool utf8 = true;   // how the texts were read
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
void take_out_any(Index& x, int32_t index, uint8_t code) {
    if (take_out(x.at[code], index)) return;
    for (auto& v : x.at)
        if (take_out(v, index)) return;
}

bool rebuild(Index& x, const ListItem* items, int32_t count) {
    try {
        for (auto& v : x.at) v.clear();
        for (int32_t i = 0; i < count; ++i) x.at[letter_of(items[i])].push_back(i);
        x.count = count;
        x.utf8 = utf8_texts;
        return true;
    } catch (...) {
        indexes().erase(items);
        return false;
    }
}

int32_t linear_search(const ListItem* items, int32_t count, int32_t current, uint8_t ch) {
    for (int32_t i = std::min(current + 1, count - 1); i < count; ++i)
        if (i >= 0 && letter_of(items[i]) == ch) return i;
    for (int32_t i = 0; i < current && i < count; ++i)
        if (letter_of(items[i]) == ch) return i;
    return -1;
}

int32_t indexed_search(const Index& x, int32_t count, int32_t current, uint8_t ch) {
    const std::vector<int32_t>& v = x.at[ch];
    auto p = std::lower_bound(v.begin(), v.end(), std::min(current + 1, count - 1));
    if (p != v.end() && *p < count) return *p;
    if (!v.empty() && v.front() < current && v.front() < count) return v.front();
    return -1;
}

}  // namespace

uint8_t letter_of(const ListItem& item) {
    if (!item.text) return 0;
    TextReader r(item.text);
    return r.done() ? 0 : cp437_lower(r.next_code());
}

void letter_index_make(const ListItem* items) {
    if (!items) return;
    try {
        indexes()[items] = Index{{}, 0, utf8_texts};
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
        x.at[letter_of(items[index])].push_back(index);
        x.count = index + 1;
    });
}

void letter_index_insert(const ListItem* items, int32_t index, int32_t count) {
    change(items, [&](Index& x) {
        if (x.count != count - 1) {
            x.count = -1;
            return;
        }
        for (auto& v : x.at)
            for (auto p = std::lower_bound(v.begin(), v.end(), index); p != v.end(); ++p) ++*p;
        add_sorted(x.at[letter_of(items[index])], index);
        x.count = count;
    });
}

void letter_index_remove(const ListItem* items, int32_t index, int32_t count, uint8_t oldcode) {
    change(items, [&](Index& x) {
        if (x.count != count + 1) {
            x.count = -1;
            return;
        }
        take_out_any(x, index, oldcode);
        for (auto& v : x.at)
            for (auto p = std::upper_bound(v.begin(), v.end(), index); p != v.end(); ++p) --*p;
        x.count = count;
    });
}

void letter_index_set(const ListItem* items, int32_t index, int32_t count, uint8_t oldcode) {
    change(items, [&](Index& x) {
        uint8_t now = letter_of(items[index]);
        if (x.count != count) {
            x.count = -1;
            return;
        }
        take_out_any(x, index, oldcode);
        add_sorted(x.at[now], index);
    });
}

void letter_index_clear(const ListItem* items) {
    change(items, [](Index& x) {
        for (auto& v : x.at) v.clear();
        x.count = 0;
    });
}

int32_t letter_search(const ListItem* items, int32_t count, int32_t current, uint8_t ch) {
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
