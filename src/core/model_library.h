#pragma once
// The game's models (assets/models/NAME.glb), each decoded the first time a scene asks for it
// and kept for the rest of the process: scenes built again reuse them, and the renderer keeps
// one GPU copy of each mesh.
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
    // The process's library (models are read-only once decoded; used from the main thread).
    static ModelLibrary& Shared();

    explicit ModelLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // The model NAME.glb; throws ContentError naming the file when it is missing or corrupt.
    const Model& Get(const std::string& name);
    // How many models have been decoded so far.
    size_t decodedCount() const { return models_.size(); }
    // Every model decoded so far, by name.
    template <typename F>
    void ForEachModel(F&& f) const {
        for (const auto& [name, model] : models_) f(*model);
    }

private:
    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<Model>, std::less<>> models_;
};

}  // namespace ls
