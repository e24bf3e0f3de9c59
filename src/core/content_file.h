#pragma once
// Reading designer content (assets/content/*.json) with errors that name the file
// and the field, so bad content stops the game at load with a clear message.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/math.h"

namespace ls {

// Thrown while loading content; caught at the loading boundary and reported.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The content folder: LANESPLIT_CONTENT_DIR if set, else the source tree's assets/content.
std::filesystem::path ContentDir();

// The largest magnitude a content number may have unless its reader gives a tighter bound:
// beyond it a distance, a speed or a force means nothing in a ride and floats lose the metre.
inline constexpr float kContentNumberLimit = 1e6f;

// Parses the text of a content file; throws ContentError naming the file on a syntax error,
// and the file and field on a number too large for a double (1e400).
nlohmann::json ParseContent(const std::string& file, std::string_view text);

// A JSON value with the path that leads to it ("bikes.json: bikes[2].moveSpeed").
class ContentNode {
public:
    // Parses a whole file; throws ContentError naming the file on I/O or syntax errors.
    static ContentNode Load(const std::filesystem::path& file);
    ContentNode(std::string file, std::string path, const nlohmann::json& value)
        : file_(std::move(file)), path_(std::move(path)), value_(&value) {}

    bool Has(const std::string& key) const;
    ContentNode operator[](const std::string& key) const;  // required member
    ContentNode operator[](size_t index) const;             // required element
    size_t size() const;                                    // of an array
    bool isArray() const { return value_->is_array(); }

    // Numbers within [min, max], inclusive.
    float Number(float min = -kContentNumberLimit, float max = kContentNumberLimit) const;
    float Positive(float max = kContentNumberLimit) const;  // > 0
    float NonNegative(float max = kContentNumberLimit) const;
    // A whole number that fits an int; one that does not is refused, never wrapped.
    int Int() const;
    int IntInRange(int min, int max) const;  // inclusive
    bool Bool() const;
    std::string String() const;
    Vec3 Vector3() const;  // [x, y, z]
    Color Colour() const;  // "#rrggbb" or [r, g, b(, a)] in 0..1

    // Optional members with a default.
    float Number(const std::string& key, float fallback) const;
    int Int(const std::string& key, int fallback) const;
    bool Bool(const std::string& key, bool fallback) const;
    std::string String(const std::string& key, const std::string& fallback) const;

    [[noreturn]] void Fail(const std::string& what) const;
    const std::string& path() const { return path_; }

private:
    std::shared_ptr<nlohmann::json> owned_;  // the root keeps the document alive
    std::string file_;
    std::string path_;
    const nlohmann::json* value_;
};

}  // namespace ls
