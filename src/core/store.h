#pragma once
// The saved-game store: a flat map of text keys to one int, float or string each.
// Reads come from memory; implementations make every write durable before returning.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ls {

using StoreValue = std::variant<int32_t, float, std::string>;

struct StoreEntry {
    std::string key;
    StoreValue value;
};

class Store {
public:
    virtual ~Store() = default;
    // A key written with another type reads as the default.
    virtual int32_t GetInt(std::string_view key, int32_t fallback = 0) const = 0;
    virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Every entry, sorted by key (for `lanesplit store list`).
    virtual std::vector<StoreEntry> List() const = 0;

    // Writes between BeginStep and EndStep reach the disk together or not at all (one
    // transaction); steps nest, and only the outermost EndStep commits. Reads see the writes
    // at once. A store that keeps nothing on disk ignores both.
    virtual void BeginStep() {}
    virtual void EndStep() {}
    // Writes what could not be saved yet (the runtime calls it at every scene change); true when
    // everything written so far is on disk.
    virtual bool Flush() { return true; }
};

// One all-or-nothing step of the saved game for the life of this object: a purchase, a claim,
// a ride's end.
class StoreStep {
  public:
    explicit StoreStep(Store& store) : store_(store) { store_.BeginStep(); }
    ~StoreStep() { store_.EndStep(); }
    StoreStep(const StoreStep&) = delete;
    StoreStep& operator=(const StoreStep&) = delete;

  private:
    Store& store_;
};

}  // namespace ls
