// The {value, name} tables behind names.h.
#include "ui/names.h"

#include <cstdio>
#include <span>

#include "ui/window.h"

namespace velm {

namespace {

constexpr ValueName msg_table[] = {
    {MSG_SETFOCUS, "MSG_SETFOCUS"},       {MSG_KILLFOCUS, "MSG_KILLFOCUS"},
    {MSG_LBUTTONDOWN, "MSG_LBUTTONDOWN"}, {MSG_RBUTTONDOWN, "MSG_RBUTTONDOWN"},
    {MSG_MBUTTONDOWN, "MSG_MBUTTONDOWN"}, {MSG_LBUTTONUP, "MSG_LBUTTONUP"},
    {MSG_RBUTTONUP, "MSG_RBUTTONUP"},     {MSG_MBUTTONUP, "MSG_MBUTTONUP"},
    {MSG_MOUSEMOVE, "MSG_MOUSEMOVE"},     {MSG_KEY, "MSG_KEY"},
    {MSG_PAINT, "MSG_PAINT"},             {MSG_INITDIALOG, "MSG_INITDIALOG"},
    {MSG_CLOSE, "MSG_CLOSE"},             {MSG_COMMAND, "MSG_COMMAND"},
    {MSG_CREATE, "MSG_CREATE"},           {MSG_DESTROY, "MSG_DESTROY"},
    {MSG_CLICK, "MSG_CLICK"},             {MSG_TIMER, "MSG_TIMER"},
    {MSG_PASTE, "MSG_PASTE"},             {MSG_MOUSEWHEEL, "MSG_MOUSEWHEEL"},
    {MSG_RESIZE, "MSG_RESIZE"},
};

constexpr ValueName state_table[] = {
    {STATE_ENABLED, "STATE_ENABLED"}, {STATE_FOCUS, "STATE_FOCUS"},     {STATE_CHECKED, "STATE_CHECKED"},
    {STATE_PRESSED, "STATE_PRESSED"}, {STATE_DEFAULT, "STATE_DEFAULT"}, {STATE_HIDDEN, "STATE_HIDDEN"},
};

constexpr ValueName flag_table[] = {
    {FLAG_CHILD, "FLAG_CHILD"},     {FLAG_NOTAB, "FLAG_NOTAB"},   {FLAG_INERT, "FLAG_INERT"},
    {FLAG_DEFAULT, "FLAG_DEFAULT"}, {FLAG_DOUBLE, "FLAG_DOUBLE"},
};

// A linear search in which the first match wins; a value missing from the table becomes prefix
// plus signed decimal, so msg_name(15) gives "MSG_15" and msg_name(-1) gives "MSG_-1".
std::string lookup(std::span<const ValueName> table, int32_t value, const char* prefix) {
    for (const ValueName& v : table)
        if (v.value == value) return v.name;
    return prefix + std::to_string(value);
}

// Names come out in table order, and bits that no entry covers follow together as one hex number:
// state 0x0043 gives "STATE_ENABLED|STATE_FOCUS|0x0040".
std::string bits(std::span<const ValueName> table, uint16_t set) {
    std::string out;
    // Each named bit is cleared from left while set stays whole for the tests, so what remains
    // after the loop is exactly the unnamed part.
    uint16_t left = set;
    for (const ValueName& v : table) {
        if (!(set & v.value)) continue;
        if (!out.empty()) out += '|';
        out += v.name;
        left = static_cast<uint16_t>(left & ~v.value);
    }
    if (left) {
        // "0x", four digits and the terminating zero take 7 bytes; left has 16 bits, so it never
        // needs more digits.
        char rest[8];
        std::snprintf(rest, sizeof rest, "0x%04x", left);
        if (!out.empty()) out += '|';
        out += rest;
    }
    // With no bit set the result is "0", so a dump never shows an empty field.
    return out.empty() ? "0" : out;
}

}  // namespace

std::string msg_name(int16_t msg) { return lookup(msg_table, msg, "MSG_"); }

// Ids from 256 up print as an offset from 256, not from CLASS_USER (17): 300 gives
// "CLASS_USER+44". Below that, 17 takes the extra last name in class_names, and 18 is past its end
// and gives "CLASS_18".
std::string class_name(uint16_t idclass) {
    if (idclass >= 256) return "CLASS_USER+" + std::to_string(idclass - 256);
    if (idclass < class_names.size()) return std::string("CLASS_") + class_names[idclass];
    return "CLASS_" + std::to_string(idclass);
}

std::string state_names(uint16_t state) { return bits(state_table, state); }

std::string flag_names(uint16_t flags) { return bits(flag_table, flags); }

}  // namespace velm
