#pragma once
// The store's in-memory map: the whole store for tests, and the read side of SqliteStore.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store.h"

namespace ls {

class MemoryStore : public Store {
  public:
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    // A write with another type than the key holds replaces both type and value.
    void SetInt(std::string_view key, int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    std::vector<StoreEntry> List() const override;

    // The stored value of any type; the game never asks, the store command does.
    std::optional<StoreValue> Find(std::string_view key) const;

  protected:
    // Called after every write has reached the map; a persistent store saves it here.
    virtual void OnWrite(std::string_view key, const StoreValue& value);
    // Puts a value without calling OnWrite (loading from disk).
    void Load(std::string key, StoreValue value);
    size_t Size() const { return values_.size(); }

  private:
    void Put(std::string_view key, StoreValue value);

    std::map<std::string, StoreValue, std::less<>> values_;
};

// "int", "float" or "string".
std::string_view StoreTypeName(const StoreValue& value);

}  // namespace ls
