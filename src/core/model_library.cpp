#include "core/model_library.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/content_file.h"

namespace ls {

std::filesystem::path ModelsDir() {
    if (const char* dir = std::getenv("LANESPLIT_MODELS_DIR"); dir && *dir) return dir;
    return std::filesystem::path(LANESPLIT_SOURCE_DIR) / "assets" / "models";
}

ModelLibrary& ModelLibrary::Shared() {
    static ModelLibrary library(ModelsDir());
    return library;
}

const Model& ModelLibrary::Get(const std::string& name) {
    if (auto it = models_.find(name); it != models_.end()) return *it->second;
    const std::filesystem::path file = folder_ / (name + ".glb");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError("models/" + name + ".glb: cannot be read");
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    std::unique_ptr<Model> model = Model::Read(name, bytes, error);
    if (!model) throw ContentError("models/" + name + ".glb: " + error);
    return *models_.emplace(name, std::move(model)).first->second;
}

}  // namespace ls
