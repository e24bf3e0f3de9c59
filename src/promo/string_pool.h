#pragma once
// The strings that banner lists let go at a refresh, kept so that refilling the lists reuses
// their storage: a refresh of the same feed makes no new strings.
#include <string>
#include <string_view>
#include <vector>

namespace ls {

class StringPool {
  public:
    // Moves every string of `list` into the pool and leaves the list empty (its room stays).
    void Reclaim(std::vector<std::string>& list);
    // Appends `text` to `list` in a string from the pool; a new one only when the pool is empty.
    void Append(std::vector<std::string>& list, std::string_view text);

  private:
    std::vector<std::string> spare_;
};

}  // namespace ls
