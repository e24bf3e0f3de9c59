/*
 * Keeps started routines in one list, in starting order, and resumes each when its wait is over.
 * Start and awaited children enter through Adopt, which runs them at once; RunDue and
 * RunEndOfFrame later pick the due ones, and all of them go through Resume. Stopping or finishing
 * only marks an entry. Reap frees marked entries once depth_ is back to zero, so indexes stay good
 * while routines run, start and stop one another.
 */
#include "core/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "core/clock.h"
#include "core/log.h"

namespace ls {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

// The scheduler owns the frame from here on. The routine may already have finished when its handle
// comes back; an empty one gives the zero handle.
RoutineHandle RoutineScheduler::Start(const Behaviour* owner, Routine routine) {
    if (!routine.valid()) return {};
    const uint64_t id = Adopt(owner, routine.Release());
    return RoutineHandle{id};
}

uint64_t RoutineScheduler::Adopt(const Behaviour* owner, Routine::Handle h) {
    h.promise().scheduler = this;
    const uint64_t id = nextId_++;
    entries_.push_back(Entry{h, owner, id});
    // The entry must be listed before it runs, since awaiting a child looks up the parent's owner
    // there.
    Resume(entries_.size() - 1);
    return id;
}

void RoutineScheduler::Resume(size_t index) {
    ++depth_;
    ++entries_[index].running;
    // Cleared before resuming, because the routine sets its next wait while it runs.
    entries_[index].handle.promise().wait.kind = WaitKind::None;
    entries_[index].handle.resume();
    Entry& e = entries_[index];  // the vector may have grown during the resume
    --e.running;
    if (auto error = e.handle.promise().error) {
        e.handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            log_.Error(std::string("Routine failed: ") + ex.what());
        } catch (...) {
            log_.Error("Routine failed");
        }
        e.stopped = true;
    }
    if (e.handle.done()) e.stopped = true;
    --depth_;
    if (depth_ == 0) Reap();
}

// A routine may stop itself: its frame lives on until it suspends. A child it awaits has its own
// entry and is not stopped with it.
void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* e = FindEntry(handle.id)) e->stopped = true;
    if (depth_ == 0) Reap();
}

// Children are adopted under their parent's owner, so they stop too.
void RoutineScheduler::StopAll(const Behaviour* owner) {
    bool any = false;
    for (auto& e : entries_)
        if (e.owner == owner && !e.stopped) e.stopped = any = true;
    if (any && depth_ == 0) Reap();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return FindEntry(handle.id); }

RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) {
    for (auto& e : entries_)
        if (e.id == id) return e.stopped ? nullptr : &e;
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::FindEntry(uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->FindEntry(id);
}

const Behaviour* RoutineScheduler::OwnerOf(Routine::Handle h) const {
    for (const auto& e : entries_)
        if (e.handle == h) return e.owner;
    return nullptr;
}

bool RoutineScheduler::IsDue(const Entry& e) const {
    const WaitState& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::GameSeconds: return clock_.time + kClockEpsilon >= w.until;
        case WaitKind::RealSeconds: return clock_.realtime + kClockEpsilon >= w.until;
        case WaitKind::NextFrame: return clock_.frameCount > w.frame;
        case WaitKind::Condition: return w.pred(w.ctx);
        // Children sit after their parent in the list, so a parent normally goes on in the pass
        // after its child finished.
        case WaitKind::Child: return FindEntry(w.child) == nullptr;
        case WaitKind::Flag: return *w.flag;
        case WaitKind::None:
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::RunDue() {
    // Routines started during this pass already ran to their first wait; they are
    // looked at from the next frame on.
    const size_t n = entries_.size();
    // Holds off reaping inside Resume, which would shift the entries under this loop.
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (!e.stopped && e.running == 0 && IsDue(e)) Resume(i);
    }
    --depth_;
    Reap();
}

void RoutineScheduler::RunEndOfFrame() {
    // Fixed before the loop, so routines started during it wait for the next frame's end.
    const size_t n = entries_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (!e.stopped && e.running == 0 && e.handle.promise().wait.kind == WaitKind::EndOfFrame)
            Resume(i);
    }
    --depth_;
    Reap();
}

void RoutineScheduler::Reap() {
    // A running entry must stay, as its frame is still on the call stack.
    auto dead = [](const Entry& e) { return e.stopped && e.running == 0; };
    for (auto& e : entries_)
        if (dead(e)) {
            e.handle.destroy();
            e.handle = {};
        }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
}

}  // namespace ls
