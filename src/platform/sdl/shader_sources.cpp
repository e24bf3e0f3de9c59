/*
 * Looks shaders up by name in the embedded table and flattens their includes recursively, every
 * level appending to one string in reading order.
 */
#include "platform/sdl/shader_sources.h"

#include <sstream>

namespace ls::desktop {

namespace {
const char* FindRaw(std::string_view name) {
    for (const EmbeddedShader& s : EmbeddedShaders())
        if (name == s.name) return s.source;
    return nullptr;
}

void Expand(std::string_view name, std::string& out, int depth) {
    const char* raw = FindRaw(name);
    // The root is depth 0, so a fifth nested include adds nothing, which also ends include cycles.
    if (!raw || depth > 4) return;
    std::istringstream lines{std::string(raw)};
    std::string line;
    constexpr std::string_view kInclude = "#include \"";
    while (std::getline(lines, line)) {
        // Matches only at column 0; the shortest accepted line is `#include "a"`, 12 characters.
        if (line.rfind(kInclude, 0) == 0 && line.size() > kInclude.size() + 1) {
            const size_t end = line.find('"', kInclude.size());
            Expand(std::string_view(line).substr(kInclude.size(), end - kInclude.size()), out,
                   depth + 1);
            continue;
        }
        out += line;
        out += '\n';
    }
}
}  // namespace

std::string ShaderSource(std::string_view name) {
    std::string out;
    Expand(name, out, 0);
    return out;
}

}  // namespace ls::desktop
