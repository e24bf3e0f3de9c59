#pragma once
// One screen of the main feed: its number and one entry per eligible app on it.
#include <cstdint>
#include <string>
#include <vector>

namespace ls {

class VUM_Grouping {
public:
    int32_t ScreenID = 0;
    std::vector<std::string> SlotIDs;  // the slot's last character, per eligible entry
};

}  // namespace ls
