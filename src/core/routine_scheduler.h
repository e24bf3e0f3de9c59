#pragma once
// Runs the routines of every behaviour in the order they were started.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/routine.h"

namespace ls {

struct Clock;
class Behaviour;
class Log;

class RoutineScheduler {
public:
    RoutineScheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Adopts the routine and runs it up to its first wait.
    RoutineHandle Start(const Behaviour* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t count() const { return entries_.size(); }
    // Room for `routines` running at once, so that a new high of them mid-frame does not grow
    // the list; grows at least twofold.
    void Reserve(size_t routines) {
        if (routines > entries_.capacity()) entries_.reserve(std::max(routines, 2 * entries_.capacity()));
    }

    // Frame step: resume routines whose game-time, real-time, next-frame, condition
    // or child wait is over.
    void RunDue();
    // Frame end: resume routines waiting for the end of the frame.
    void RunEndOfFrame();

    const Clock& clock() const { return clock_; }

private:
    friend struct Routine::ChildAwaiter;
    struct Entry {
        Routine::Handle handle;
        const Behaviour* owner;
        uint64_t id;
        bool stopped = false;
        int running = 0;
    };
    uint64_t Adopt(const Behaviour* owner, Routine::Handle h);
    void Resume(size_t index);
    bool IsDue(const Entry& e) const;
    Entry* FindEntry(uint64_t id);
    const Entry* FindEntry(uint64_t id) const;
    const Behaviour* OwnerOf(Routine::Handle h) const;
    void Reap();

    const Clock& clock_;
    Log& log_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace ls
