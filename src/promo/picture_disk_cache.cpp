/*
 * Makes room for a picture by deleting the oldest cache files, then checks the disk and writes.
 * The free space is read after the deletions, so whatever they released counts. Files evicted
 * before a DiskLow or Failed result stay deleted.
 */
#include "promo/picture_disk_cache.h"

#include <algorithm>
#include <vector>

#include "promo/cache_file_name.h"

namespace ls {

namespace {

// The cache's own files, oldest written first; the one about to be replaced is left out.
std::vector<DataFolder::FileInfo> CacheFilesOldestFirst(const DataFolder& folder, const std::string& replacing) {
    // Counting the file about to be replaced would evict others for space that its overwrite gives
    // back.
    std::vector<DataFolder::FileInfo> files;
    for (DataFolder::FileInfo& file : folder.ListFileInfo())
        if (IsCacheFileName(file.name) && file.name != replacing) files.push_back(std::move(file));
    // Files with equal write times keep their listing order.
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.written < b.written; });
    return files;
}

}  // namespace

CacheWrite WriteCacheFile(DataFolder& folder, const std::string& fileName, std::span<const uint8_t> bytes,
                          const DiskCacheLimits& limits) {
    const uint64_t size = bytes.size();
    // Past this test the loop below can always succeed: with every other file gone, one file of
    // this size fits both limits.
    if (size > limits.maxBytes || limits.maxFiles == 0) return CacheWrite::TooLarge;
    std::vector<DataFolder::FileInfo> files = CacheFilesOldestFirst(folder, fileName);
    uint64_t total = 0;
    for (const auto& file : files) total += file.bytes;
    size_t next = 0;
    // The + 1 is the new file: with 64 others and maxFiles 64, 65 is over, so one goes.
    while (next < files.size() && (files.size() - next + 1 > limits.maxFiles || total + size > limits.maxBytes)) {
        folder.Delete(files[next].name);
        total -= files[next].bytes;
        ++next;
    }
    // The save shares the disk: a picture never takes the last of its space.
    const auto available = folder.AvailableBytes();
    // Testing available < size first keeps the unsigned subtraction from wrapping. When the free
    // space is unknown, the write goes ahead.
    if (available && (*available < size || *available - size < limits.freeMarginBytes)) return CacheWrite::DiskLow;
    return folder.WriteAllBytes(fileName, bytes) ? CacheWrite::Written : CacheWrite::Failed;
}

const char* CacheWriteProblem(CacheWrite result) {
    switch (result) {
        case CacheWrite::Written: return "written";
        case CacheWrite::TooLarge: return "larger than the cache may hold";
        case CacheWrite::DiskLow: return "the disk is nearly full";
        case CacheWrite::Failed: return "the write failed";
    }
    // Reached only by a value outside the enumerators.
    return "the write failed";
}

}  // namespace ls
