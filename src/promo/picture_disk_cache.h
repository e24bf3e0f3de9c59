#pragma once
// The banner pictures' files on disk, kept within bounds: at most so many bytes and files of
// the cache's own (oldest written first to go), and never the last free space of the disk,
// which the saved game needs. Runs on the background worker: it touches only the folder.
#include <cstdint>
#include <span>
#include <string>

#include "core/data_folder.h"

namespace ls {

struct DiskCacheLimits {
    uint64_t maxBytes = uint64_t(32) << 20;        // of the cache's files together
    size_t maxFiles = 64;                          // of the cache's files
    uint64_t freeMarginBytes = uint64_t(64) << 20;  // left free on the disk after a write
};

enum class CacheWrite { Written, TooLarge, DiskLow, Failed };

// Writes `bytes` as the cache file `fileName` (with its fsync), first deleting the oldest
// cache files until it fits the limits. Nothing is written when the picture alone is over the
// limits or the disk would keep less than the margin free.
CacheWrite WriteCacheFile(DataFolder& folder, const std::string& fileName, std::span<const uint8_t> bytes,
                          const DiskCacheLimits& limits);

// What a failed write says in the log.
const char* CacheWriteProblem(CacheWrite result);

}  // namespace ls
