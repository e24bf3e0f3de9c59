#include "core/routine.h"

#include <array>
#include <bit>
#include <new>

#include "core/clock.h"
#include "core/routine_scheduler.h"

namespace ls {

namespace {

// Free lists of coroutine frames by power-of-two size class.
class FramePool {
public:
    ~FramePool() {
        for (auto& head : free_) {
            while (head) {
                Node* next = head->next;
                ::operator delete(head);
                head = next;
            }
        }
    }
    void* Allocate(std::size_t size) {
        const unsigned cls = SizeClass(size);
        if (cls >= free_.size()) return ::operator new(size);
        if (Node* n = free_[cls]) {
            free_[cls] = n->next;
            return n;
        }
        return ::operator new(std::size_t{1} << cls);
    }
    void Release(void* p, std::size_t size) {
        const unsigned cls = SizeClass(size);
        if (cls >= free_.size()) {
            ::operator delete(p);
            return;
        }
        auto* n = static_cast<Node*>(p);
        n->next = free_[cls];
        free_[cls] = n;
    }

private:
    struct Node {
        Node* next;
    };
    static unsigned SizeClass(std::size_t size) {
        return static_cast<unsigned>(std::bit_width(std::max<std::size_t>(size, 16) - 1));
    }
    std::array<Node*, 16> free_{};  // up to 32 KiB frames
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
