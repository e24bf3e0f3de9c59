/*
 * Loads models by name from one folder and caches each decoded model in a map. First lookups and
 * the later upgrade to full geometry share one decoding path, which reports failure by throwing
 * ContentError. Changing the folder empties the cache, so references handed out before then
 * dangle.
 */
#include "core/model_library.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/content_file.h"

namespace ls {

std::filesystem::path ModelsDir() {
    if (const char* dir = std::getenv("LANESPLIT_MODELS_DIR"); dir && *dir) return dir;
    return std::filesystem::path(LANESPLIT_SOURCE_DIR) / "assets" / "models";
}

ModelLibrary& ModelLibrary::Shared() {
    static ModelLibrary library(ModelsDir(), Model::Geometry::BoundsOnly);
    return library;
}

std::unique_ptr<Model> ModelLibrary::Decode(const std::string& name, Model::Geometry geometry) const {
    const std::string shown = "models/" + name + ".glb";
    // Opened at its end, so that tellg below gives the file's size.
    std::ifstream in(folder_ / (name + ".glb"), std::ios::binary | std::ios::ate);
    if (!in) throw ContentError(shown + ": cannot be read");
    // tellg gives -1 on failure; without the clamp to 0 the cast would ask for an enormous buffer.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw ContentError(shown + ": cannot be read");
    std::string error;
    std::unique_ptr<Model> model = Model::Read(name, bytes, error, geometry);
    if (!model) throw ContentError(shown + ": " + error);
    return model;
}

const Model& ModelLibrary::Get(const std::string& name) {
    if (auto it = models_.find(name); it != models_.end()) return *it->second;
    // Decode runs before the insertion, so when it throws the map is unchanged and a later Get
    // tries the file again.
    return *models_.emplace(name, Decode(name, geometry_)).first->second;
}

void ModelLibrary::KeepGeometry() {
    geometry_ = Model::Geometry::Kept;
    for (auto& [name, model] : models_) {
        if (model->hasGeometry()) continue;
        std::unique_ptr<Model> again = Decode(name, Model::Geometry::Kept);
        // The geometry moves into the existing Model, so references from earlier Get calls stay
        // valid.
        if (!model->TakeGeometry(*again)) throw ContentError("models/" + name + ".glb: changed since it was read");
    }
}

void ModelLibrary::SetFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    models_.clear();
}

}  // namespace ls
