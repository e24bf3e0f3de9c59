#pragma once
// The game's models (assets/models/NAME.glb), each decoded the first time a scene asks for it
// and kept for the rest of the process: scenes built again reuse them, and the renderer keeps
// one GPU copy of each mesh. Until a renderer asks for their geometry, the process's models
// keep only what the game reads of them (nodes and boxes), not their vertices.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/model.h"

namespace ls {

// The models folder: LANESPLIT_MODELS_DIR if set, else the source tree's assets/models.
std::filesystem::path ModelsDir();

class ModelLibrary {
public:
    // The process's library, of ModelsDir(), without geometry until KeepGeometry (models are
    // read-only once decoded; used from the main thread).
    static ModelLibrary& Shared();

    explicit ModelLibrary(std::filesystem::path folder, Model::Geometry geometry = Model::Geometry::Kept)
        : folder_(std::move(folder)), geometry_(geometry) {}
    // The model NAME.glb; throws ContentError naming the file when it is missing or corrupt.
    const Model& Get(const std::string& name);
    // From now on models keep their vertices and triangles; those decoded without them are
    // read again for them. Throws ContentError as Get does.
    void KeepGeometry();
    bool keepsGeometry() const { return geometry_ == Model::Geometry::Kept; }
    // Reads models from `folder` from now on, forgetting those decoded (no scene may still show
    // one of them).
    void SetFolder(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }
    // How many models have been decoded so far.
    size_t decodedCount() const { return models_.size(); }
    // Every model decoded so far, by name.
    template <typename F>
    void ForEachModel(F&& f) const {
        for (const auto& [name, model] : models_) f(*model);
    }

private:
    std::unique_ptr<Model> Decode(const std::string& name, Model::Geometry geometry) const;

    std::filesystem::path folder_;
    Model::Geometry geometry_;
    std::map<std::string, std::unique_ptr<Model>, std::less<>> models_;
};

}  // namespace ls
