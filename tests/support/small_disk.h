#pragma once
// A real small disk for tests of failing writes: a tmpfs of a few kilobytes mounted on a
// temporary folder, which can be filled up, freed again and made read-only. Mounting needs
// root; `skipReason()` says why a test cannot have one.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace ls::test {

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes = 256) {
        if (geteuid() != 0) {
            skipReason_ = "mounting a small tmpfs needs root";
            return;
        }
        if (!dir_.valid()) {
            skipReason_ = "no temporary folder";
            return;
        }
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            skipReason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }
    const std::filesystem::path& path() const { return dir_.path(); }

    // Writes a filler file until the disk says it is full.
    void Fill() {
        std::ofstream out(Filler(), std::ios::binary);
        const std::string block(1024, '\0');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void Free() {
        std::error_code ec;
        std::filesystem::remove(Filler(), ec);
    }
    // Remounts the disk read-only or writable again; false if the kernel refuses.
    bool SetReadOnly(bool readOnly) {
        unsigned long flags = MS_REMOUNT;
        if (readOnly) flags |= MS_RDONLY;
        return mount("tmpfs", dir_.path().c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    std::filesystem::path Filler() const { return dir_.path() / "filler"; }

    TempDir dir_{"lanesplit-disk"};
    bool mounted_ = false;
    std::string skipReason_;
};

}  // namespace ls::test
