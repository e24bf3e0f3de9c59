#include "core/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace ls::physics {
namespace {

// Block sizes 32 B << class, up to 4 MiB; bigger blocks go straight to the heap.
constexpr int kClassCount = 18;
// A dry class of blocks up to this size takes a chunk from the heap holding as many blocks as
// the class has made so far (at least kMinChunkBytes' worth), so its room doubles: once a ride
// has settled, only twice its busiest moment so far would touch the heap again.
constexpr std::size_t kMaxChunkedBlock = 4096;
constexpr std::size_t kMinChunkBytes = 16384;
constexpr uint32_t kDirect = 0xffffffffu;
constexpr uint32_t kMagic = 0x4c53424du;
constexpr std::size_t kHeaderSize = 16;  // keeps the 16-byte alignment of operator new

struct Header {
    uint32_t magic;
    uint32_t sizeClass;
    uint64_t unused;
};
static_assert(sizeof(Header) == kHeaderSize);

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex mutex;
    FreeBlock* free[kClassCount] = {};
    std::size_t made[kClassCount] = {};  // blocks of each class taken from the heap so far
};

// Never destroyed: Bullet objects owned by statics may be freed after exit begins.
Pools& ThePools() {
    static Pools* pools = new Pools;
    return *pools;
}

constexpr std::size_t ClassSize(uint32_t sizeClass) { return std::size_t(32) << sizeClass; }

uint32_t ClassFor(std::size_t total) {
    for (uint32_t c = 0; c < kClassCount; ++c)
        if (total <= ClassSize(c)) return c;
    return kDirect;
}

void Push(Pools& pools, uint32_t sizeClass, void* block) {
    auto* free = static_cast<FreeBlock*>(block);
    free->next = pools.free[sizeClass];
    pools.free[sizeClass] = free;
}

// Refills a dry class from the heap; false when the heap is out of memory. The chunks are
// never given back, like the blocks carved from them.
bool Refill(Pools& pools, uint32_t sizeClass, std::size_t count) {
    const std::size_t size = ClassSize(sizeClass);
    void* chunk = ::operator new(size * count, std::nothrow);
    if (!chunk) return false;
    for (std::size_t i = count; i-- > 0;) Push(pools, sizeClass, static_cast<char*>(chunk) + i * size);
    pools.made[sizeClass] += count;
    return true;
}

std::size_t ChunkBlocks(const Pools& pools, uint32_t sizeClass) {
    const std::size_t size = ClassSize(sizeClass);
    if (size > kMaxChunkedBlock) return 1;
    return std::max(pools.made[sizeClass], kMinChunkBytes / size);
}

void* Take(std::size_t total) {
    const uint32_t sizeClass = ClassFor(total);
    if (sizeClass == kDirect) return ::operator new(total, std::nothrow);
    Pools& pools = ThePools();
    std::lock_guard lock(pools.mutex);
    if (!pools.free[sizeClass] && !Refill(pools, sizeClass, ChunkBlocks(pools, sizeClass)))
        return nullptr;
    FreeBlock* head = pools.free[sizeClass];
    pools.free[sizeClass] = head->next;
    return head;
}

void* Allocate(std::size_t size) {
    const std::size_t total = size + kHeaderSize;
    const uint32_t sizeClass = ClassFor(total);
    void* block = Take(total);
    if (!block) return nullptr;  // Bullet checks for null
    auto* header = static_cast<Header*>(block);
    header->magic = kMagic;
    header->sizeClass = sizeClass;
    return static_cast<char*>(block) + kHeaderSize;
}

void Free(void* p) {
    if (!p) return;
    auto* header = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeaderSize);
    if (header->magic != kMagic) {
        std::free(p);  // allocated by the default allocator before ours was installed
        return;
    }
    header->magic = 0;
    if (header->sizeClass == kDirect) {
        ::operator delete(header);
        return;
    }
    Pools& pools = ThePools();
    std::lock_guard lock(pools.mutex);
    Push(pools, header->sizeClass, header);
}

}  // namespace

void UseRecyclingBulletMemory() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(Allocate, Free);
        return true;
    }();
    (void)installed;
}

}  // namespace ls::physics
