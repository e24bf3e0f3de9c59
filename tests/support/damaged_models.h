#pragma once
// A copy of the game's models folder with one model cut in half, as a download or a copy that
// stopped part-way leaves it; and the process's model library pointed at such a folder for as
// long as the object lives.
#include <filesystem>
#include <string>

#include "core/model_library.h"

namespace ls::test {

// Copies every model into `folder` (made if needed), the file of `damaged` cut to half its size.
inline void CopyModelsWithOneCut(const std::filesystem::path& folder, const std::string& damaged) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(ModelsDir()))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path cut = folder / (damaged + ".glb");
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
}

// The shared library reads `folder` until this ends, then the game's own models again; what it
// decoded in between is forgotten (no scene may outlive this object).
class SharedModelsFrom {
  public:
    explicit SharedModelsFrom(const std::filesystem::path& folder) {
        ModelLibrary::Shared().SetFolder(folder);
    }
    ~SharedModelsFrom() { ModelLibrary::Shared().SetFolder(ModelsDir()); }
    SharedModelsFrom(const SharedModelsFrom&) = delete;
    SharedModelsFrom& operator=(const SharedModelsFrom&) = delete;
};

}  // namespace ls::test
