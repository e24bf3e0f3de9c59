#pragma once
// Disks for tests of failing writes. Every such test runs on the injected disk, which needs no
// privilege; where root can mount a small tmpfs it runs on that real disk as well.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/faulty_vfs.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace ls::test {

namespace fs = std::filesystem;

// What the file holds, read past the store (and its lock) as another program would, and past
// the injected faults.
inline std::map<std::string, std::string> OnDisk(const fs::path& dataDir) {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    const fs::path file = dataDir / "save" / "game.db";
    if (fs::exists(file) &&
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                values[key ? key : ""] = value ? value : "";
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return values;
}

// A disk that can be filled, freed and made read-only.
class TestDisk {
  public:
    virtual ~TestDisk() = default;
    virtual const char* name() const = 0;
    virtual fs::path root() const = 0;
    virtual void Fill() = 0;
    virtual void Free() = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
};

class InjectedDisk : public TestDisk {
  public:
    const char* name() const override { return "injected faults"; }
    fs::path root() const override { return dir_.path(); }
    void Fill() override { vfs_.Break(DiskFault::Full); }
    void Free() override { vfs_.Heal(); }
    void SetReadOnly(bool readOnly) override {
        if (readOnly) {
            vfs_.Break(DiskFault::ReadOnly, DiskCall::Open);
        } else {
            vfs_.Heal();
        }
    }
    ~InjectedDisk() override { vfs_.Heal(); }

  private:
    TempDir dir_{"lanesplit-injected"};
    FaultyVfs& vfs_ = FaultyVfs::Install();
};

class RealDisk : public TestDisk {
  public:
    const char* name() const override { return "a small tmpfs"; }
    fs::path root() const override { return disk_.path(); }
    void Fill() override { disk_.Fill(); }
    void Free() override { disk_.Free(); }
    void SetReadOnly(bool readOnly) override { ASSERT_TRUE(disk_.SetReadOnly(readOnly)); }
    bool mounted() const { return disk_.mounted(); }

  private:
    SmallDisk disk_;
};

inline std::vector<std::unique_ptr<TestDisk>> Disks() {
    std::vector<std::unique_ptr<TestDisk>> disks;
    disks.push_back(std::make_unique<InjectedDisk>());
    auto real = std::make_unique<RealDisk>();
    if (real->mounted()) disks.push_back(std::move(real));
    return disks;
}

}  // namespace ls::test
