// Names of the window system's constants, for dumps and test failures:
// msg_name(MSG_PAINT) is "MSG_PAINT"; bit sets name every bit that is set,
// joined by '|' ("STATE_ENABLED|STATE_FOCUS"). Values without a name print
// as numbers ("MSG_11", "0x0040").
#pragma once
#include <cstdint>
#include <string>

namespace velm {

struct ValueName {
    int32_t value;
    const char* name;
};

std::string msg_name(int16_t msg);
std::string class_name(uint16_t idclass);
std::string state_names(uint16_t state);
std::string flag_names(uint16_t flags);

}  // namespace velm
