/*
 * Keeps typed values in a sorted map and gives the caller's fallback when a key cannot be read as
 * the type asked for. The setters share Put, which updates the map and then calls the OnWrite
 * hook, while Load fills the map without the hook.
 */
#include "core/memory_store.h"

namespace ls {

namespace {

// Null both for an absent key and for one holding another type. Nothing is converted: an int 3
// read through GetFloat gives the fallback.
template <typename T>
const T* FindAs(const std::map<std::string, StoreValue, std::less<>>& values,
                std::string_view key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

int32_t MemoryStore::GetInt(std::string_view key, int32_t fallback) const {
    const auto* value = FindAs<int32_t>(values_, key);
    return value ? *value : fallback;
}

float MemoryStore::GetFloat(std::string_view key, float fallback) const {
    const auto* value = FindAs<float>(values_, key);
    return value ? *value : fallback;
}

std::string MemoryStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto* value = FindAs<std::string>(values_, key);
    return value ? *value : std::string(fallback);
}

void MemoryStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }

void MemoryStore::SetFloat(std::string_view key, float value) { Put(key, value); }

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

std::vector<StoreEntry> MemoryStore::List() const {
    std::vector<StoreEntry> entries;
    entries.reserve(values_.size());
    // The map is sorted, so entries come out in key order.
    for (const auto& [key, value] : values_) entries.push_back({key, value});
    return entries;
}

std::optional<StoreValue> MemoryStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryStore::OnWrite(std::string_view, const StoreValue&) {}

void MemoryStore::Load(std::string key, StoreValue value) {
    values_.insert_or_assign(std::move(key), std::move(value));
}

void MemoryStore::Put(std::string_view key, StoreValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        // An owned copy of the key is made only for a new entry.
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    // Passes the map's own key and value, since the parameter has been moved from by now.
    OnWrite(it->first, it->second);
}

std::string_view StoreTypeName(const StoreValue& value) {
    // The cases follow the order of the alternatives in StoreValue and must change with it.
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

}  // namespace ls
