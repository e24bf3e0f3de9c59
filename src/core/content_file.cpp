/*
 * Reads JSON content into ContentNode values that know their file and path, so that a failed check
 * throws a ContentError naming the field. Load parses the whole document, operator[] steps to a
 * member or element and extends the path, and the typed readers check kind and range before they
 * convert. Nodes point into the parsed document instead of copying it; those reached from Load
 * share its ownership, while one built through the public constructor needs its value kept alive
 * by the caller.
 */
#include "core/content_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace ls {

std::filesystem::path ContentDir() {
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv("LANESPLIT_CONTENT_DIR"); dir && *dir) return dir;
    return std::filesystem::path(LANESPLIT_SOURCE_DIR) / "assets" / "content";
}

namespace {

using Json = nlohmann::json;

// Follows the parser through the document, so that a number it cannot hold can be named by
// its field ("ride.json: road.lanes").
class PathTracker {
public:
    // Keeps one level per open object or array. The parser reports a value only once it is
    // complete, so while a number is being read the stack still points at it: in {"a": [1, 1e400]}
    // the 1 has moved the index to 1, and the failure is named a[1].
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                stack_.push_back({event == Json::parse_event_t::array_start, {}, 0});
                break;
            case Json::parse_event_t::key:
                if (!stack_.empty() && parsed.is_string()) stack_.back().key = parsed.get<std::string>();
                break;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!stack_.empty()) stack_.pop_back();
                // The container just closed is itself an element or member of the level below, so
                // that level is advanced after the pop, not before.
                Completed();
                break;
            case Json::parse_event_t::value:
                Completed();
                break;
        }
        // Returning true keeps the value; false would make the parser drop it from the document.
        return true;
    }
    std::string Path() const {
        std::string path;
        for (const Level& level : stack_) {
            if (level.array) path += "[" + std::to_string(level.index) + "]";
            else path += (path.empty() ? "" : ".") + level.key;
        }
        return path.empty() ? "(top level)" : path;
    }

private:
    struct Level {
        bool array;
        std::string key;
        size_t index;
    };
    void Completed() {
        if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
    }
    std::vector<Level> stack_;
};

}  // namespace

Json ParseContent(const std::string& file, std::string_view text) {
    PathTracker tracker;
    try {
        // The tracker is wrapped in a lambda that refers to it because the parser takes its
        // callback by value; a copy would leave this one empty when Path() is asked for below.
        return Json::parse(text, [&tracker](int depth, Json::parse_event_t event, Json& parsed) {
            return tracker(depth, event, parsed);
        });
    } catch (const Json::parse_error& e) {
        throw ContentError(file + ": not valid JSON: " + e.what());
    } catch (const Json::out_of_range&) {
        throw ContentError(file + ": " + tracker.Path() + ": number out of range");
    }
}

ContentNode ContentNode::Load(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::ifstream in(file);
    if (!in) throw ContentError(name + ": cannot be read (" + file.string() + ")");
    std::stringstream text;
    text << in.rdbuf();
    auto doc = std::make_shared<Json>(ParseContent(name, text.str()));
    ContentNode root(name, "", *doc);
    // Children copy this pointer, so a node stays usable after the root it came from is gone.
    root.owned_ = doc;
    return root;
}

void ContentNode::Fail(const std::string& what) const {
    throw ContentError(file_ + ": " + (path_.empty() ? "(top level)" : path_) + ": " + what);
}

bool ContentNode::Has(const std::string& key) const {
    // False, not a failure, on a value that is not an object; the optional readers then give their
    // fallback.
    return value_->is_object() && value_->contains(key);
}

ContentNode ContentNode::operator[](const std::string& key) const {
    const std::string child = path_.empty() ? key : path_ + "." + key;
    if (!value_->is_object()) Fail("expected an object");
    auto it = value_->find(key);
    // A throwaway node carries the child's path, so the message names the missing member and not
    // its parent. The value it holds is not read.
    if (it == value_->end()) ContentNode(file_, child, *value_).Fail("missing");
    ContentNode node(file_, child, *it);
    node.owned_ = owned_;
    return node;
}

ContentNode ContentNode::operator[](size_t index) const {
    const std::string child = path_ + "[" + std::to_string(index) + "]";
    if (!value_->is_array()) Fail("expected a list");
    if (index >= value_->size()) ContentNode(file_, child, *value_).Fail("missing");
    ContentNode node(file_, child, (*value_)[index]);
    node.owned_ = owned_;
    return node;
}

size_t ContentNode::size() const {
    if (!value_->is_array()) Fail("expected a list");
    return value_->size();
}

namespace {

std::string Figure(float v) {
    std::ostringstream text;
    text << v;
    return text.str();
}

}  // namespace

float ContentNode::Number(float min, float max) const {
    if (!value_->is_number()) Fail("expected a number");
    const double v = value_->get<double>();
    // Written as a negated "inside the range" so that NaN, which fails every comparison, is
    // refused too. The check is made on the double, before narrowing to float.
    if (!(v >= min && v <= max)) Fail("expected a number from " + Figure(min) + " to " + Figure(max));
    return static_cast<float>(v);
}

float ContentNode::Positive(float max) const {
    // Only the sign is judged here; a value that is not a number falls through to Number, which
    // has the fitting message.
    if (value_->is_number() && !(value_->get<double>() > 0)) Fail("expected a positive number");
    return Number(0, max);
}

float ContentNode::NonNegative(float max) const {
    if (value_->is_number() && !(value_->get<double>() >= 0)) Fail("expected a number of 0 or more");
    return Number(0, max);
}

int ContentNode::Int() const {
    // Goes by how the number is written: 3 passes, while 3.0 is parsed as a floating-point value
    // and refused. 3000000000 gets past this line but fails the fit below, being above 2147483647.
    if (!value_->is_number_integer()) Fail("expected a whole number");
    // The parser keeps large whole numbers unsigned; either kind is checked before narrowing.
    const bool fits = value_->is_number_unsigned()
                          ? value_->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                          : value_->get<int64_t>() >= std::numeric_limits<int>::min() &&
                                value_->get<int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) Fail("expected a whole number that fits in 32 bits");
    return static_cast<int>(value_->get<int64_t>());
}

int ContentNode::IntInRange(int min, int max) const {
    const int v = Int();
    if (v < min || v > max)
        Fail("expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return v;
}

bool ContentNode::Bool() const {
    if (!value_->is_boolean()) Fail("expected true or false");
    return value_->get<bool>();
}

std::string ContentNode::String() const {
    if (!value_->is_string()) Fail("expected a text");
    return value_->get<std::string>();
}

Vec3 ContentNode::Vector3() const {
    if (!value_->is_array() || value_->size() != 3) Fail("expected [x, y, z]");
    return {(*this)[0].Number(), (*this)[1].Number(), (*this)[2].Number()};
}

Color ContentNode::Colour() const {
    if (value_->is_string()) {
        const std::string s = value_->get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            char* end = nullptr;
            // Red is the top byte, then green, then blue: "#ff8000" gives 1, 128/255 (about 0.502)
            // and 0, with alpha 1.
            const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (*end == '\0')
                return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
        }
        Fail("expected a colour \"#rrggbb\"");
    }
    // Each channel goes through its own element node, so one out of range is reported with its
    // index; alpha is 1 when only three are given.
    if (value_->is_array() && (value_->size() == 3 || value_->size() == 4)) {
        Color c{(*this)[0].Number(0, 1), (*this)[1].Number(0, 1), (*this)[2].Number(0, 1),
                value_->size() == 4 ? (*this)[3].Number(0, 1) : 1.0f};
        return c;
    }
    Fail("expected a colour \"#rrggbb\" or [r, g, b]");
}

float ContentNode::Number(const std::string& key, float fallback) const {
    // The fallback covers an absent member only: one that is present with the wrong kind, null
    // included, still fails.
    return Has(key) ? (*this)[key].Number() : fallback;
}
int ContentNode::Int(const std::string& key, int fallback) const {
    return Has(key) ? (*this)[key].Int() : fallback;
}
bool ContentNode::Bool(const std::string& key, bool fallback) const {
    return Has(key) ? (*this)[key].Bool() : fallback;
}
std::string ContentNode::String(const std::string& key, const std::string& fallback) const {
    return Has(key) ? (*this)[key].String() : fallback;
}

}  // namespace ls
