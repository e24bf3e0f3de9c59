#pragma once
// A fresh temporary folder, removed with everything in it when the test ends.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace ls::test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "lanesplit-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    bool valid() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

}  // namespace ls::test
