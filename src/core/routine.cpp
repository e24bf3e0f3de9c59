#include "core/routine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <vector>

#include "core/clock.h"
#include "core/routine_scheduler.h"

namespace ls {

namespace {

// Free lists of coroutine frames by power-of-two size class. A dry class takes a chunk from the
// heap holding as many frames as the class has made so far (at least 16 KiB of them), so its
// room doubles: once a ride has settled, only twice its busiest moment would touch the heap.
class FramePool {
public:
    ~FramePool() {
        for (void* chunk : chunks_) ::operator delete(chunk);
    }
    void* Allocate(std::size_t size) {
        const unsigned cls = SizeClass(size);
        if (cls >= free_.size()) return ::operator new(size);
        if (!free_[cls]) Refill(cls);
        Node* n = free_[cls];
        free_[cls] = n->next;
        return n;
    }
    void Release(void* p, std::size_t size) {
        const unsigned cls = SizeClass(size);
        if (cls >= free_.size()) {
            ::operator delete(p);
            return;
        }
        Push(cls, p);
    }

private:
    struct Node {
        Node* next;
    };
    static unsigned SizeClass(std::size_t size) {
        return static_cast<unsigned>(std::bit_width(std::max<std::size_t>(size, 16) - 1));
    }
    void Push(unsigned cls, void* p) {
        auto* n = static_cast<Node*>(p);
        n->next = free_[cls];
        free_[cls] = n;
    }
    void Refill(unsigned cls) {
        const std::size_t size = std::size_t{1} << cls;
        const std::size_t count = std::max({made_[cls], kMinChunkBytes / size, std::size_t{1}});
        chunks_.reserve(chunks_.size() + 1);  // before the chunk, so a throw leaks nothing
        char* chunk = static_cast<char*>(::operator new(size * count));
        chunks_.push_back(chunk);
        for (std::size_t i = count; i-- > 0;) Push(cls, chunk + i * size);
        made_[cls] += count;
    }
    static constexpr std::size_t kMinChunkBytes = 16384;
    std::array<Node*, 16> free_{};  // up to 32 KiB frames
    std::array<std::size_t, 16> made_{};
    std::vector<void*> chunks_;
};

FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return Pool().Allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    Pool().Release(p, size);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitKind::GameSeconds;
    w.until = h.promise().scheduler->clock().time + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitKind::RealSeconds;
    w.until = h.promise().scheduler->clock().realtime + seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w.kind = WaitKind::NextFrame;
    w.frame = h.promise().scheduler->clock().frameCount;
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait.kind = WaitKind::EndOfFrame;
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    RoutineScheduler* scheduler = parent.promise().scheduler;
    childId = scheduler->Adopt(scheduler->OwnerOf(parent), child);
    const RoutineScheduler::Entry* entry = scheduler->FindEntry(childId);
    if (!entry) return false;  // finished at once: carry on without suspending
    auto& w = parent.promise().wait;
    w.kind = WaitKind::Child;
    w.child = childId;
    return true;
}

}  // namespace ls
