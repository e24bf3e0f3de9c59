#pragma once
// The GLES 3.0 shaders of assets/shaders, compiled into the program.
#include <string>
#include <string_view>
#include <vector>

namespace ls::desktop {

struct EmbeddedShader {
    const char* name;
    const char* source;
};
// Every file of assets/shaders (generated at build time).
const std::vector<EmbeddedShader>& EmbeddedShaders();

// A shader's text with its `#include "file"` lines replaced by that file; empty if unknown.
std::string ShaderSource(std::string_view name);

}  // namespace ls::desktop
