#include "core/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace ls::physics {
namespace {

// Block sizes 32 B << class, up to 4 MiB; bigger blocks go straight to the heap.
constexpr int kClassCount = 18;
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

void* Allocate(std::size_t size) {
    const std::size_t total = size + kHeaderSize;
    const uint32_t sizeClass = ClassFor(total);
    void* block = nullptr;
    if (sizeClass != kDirect) {
        Pools& pools = ThePools();
        std::lock_guard lock(pools.mutex);
        if (FreeBlock* head = pools.free[sizeClass]) {
            pools.free[sizeClass] = head->next;
            block = head;
        }
    }
    if (!block) {
        try {
            block = ::operator new(sizeClass != kDirect ? ClassSize(sizeClass) : total);
        } catch (const std::bad_alloc&) {
            return nullptr;  // Bullet checks for null
        }
    }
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
    const uint32_t sizeClass = header->sizeClass;
    Pools& pools = ThePools();
    std::lock_guard lock(pools.mutex);
    auto* block = reinterpret_cast<FreeBlock*>(header);
    block->next = pools.free[sizeClass];
    pools.free[sizeClass] = block;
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
