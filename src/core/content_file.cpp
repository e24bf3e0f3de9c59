#include "core/content_file.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ls {

std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("LANESPLIT_CONTENT_DIR"); dir && *dir) return dir;
    return std::filesystem::path(LANESPLIT_SOURCE_DIR) / "assets" / "content";
}

ContentNode ContentNode::Load(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::ifstream in(file);
    if (!in) throw ContentError(name + ": cannot be read (" + file.string() + ")");
    std::stringstream text;
    text << in.rdbuf();
    auto doc = std::make_shared<nlohmann::json>();
    try {
        *doc = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(name + ": not valid JSON: " + e.what());
    }
    ContentNode root(name, "", *doc);
    root.owned_ = doc;
    return root;
}

void ContentNode::Fail(const std::string& what) const {
    throw ContentError(file_ + ": " + (path_.empty() ? "(top level)" : path_) + ": " + what);
}

bool ContentNode::Has(const std::string& key) const {
    return value_->is_object() && value_->contains(key);
}

ContentNode ContentNode::operator[](const std::string& key) const {
    const std::string child = path_.empty() ? key : path_ + "." + key;
    if (!value_->is_object()) Fail("expected an object");
    auto it = value_->find(key);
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

float ContentNode::Number() const {
    if (!value_->is_number()) Fail("expected a number");
    const float v = value_->get<float>();
    if (!std::isfinite(v)) Fail("number out of range");
    return v;
}

float ContentNode::Positive() const {
    const float v = Number();
    if (!(v > 0)) Fail("expected a positive number");
    return v;
}

float ContentNode::NonNegative() const {
    const float v = Number();
    if (!(v >= 0)) Fail("expected a number of 0 or more");
    return v;
}

int ContentNode::Int() const {
    if (!value_->is_number_integer()) Fail("expected a whole number");
    return value_->get<int>();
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
            const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
            if (*end == '\0')
                return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
        }
        Fail("expected a colour \"#rrggbb\"");
    }
    if (value_->is_array() && (value_->size() == 3 || value_->size() == 4)) {
        Color c{(*this)[0].Number(), (*this)[1].Number(), (*this)[2].Number(),
                value_->size() == 4 ? (*this)[3].Number() : 1.0f};
        return c;
    }
    Fail("expected a colour \"#rrggbb\" or [r, g, b]");
}

float ContentNode::Number(const std::string& key, float fallback) const {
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
