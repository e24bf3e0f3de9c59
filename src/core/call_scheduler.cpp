/*
 * Keeps delayed calls in one list in the order they were added and runs the due ones from RunDue.
 * Cancelling only marks an entry; RunDue is what erases marked entries and those whose owner is
 * gone, so count() may include dead ones until then.
 */
#include "core/call_scheduler.h"

#include <algorithm>

#include "core/clock.h"

namespace ls {

void CallScheduler::Add(const Object* owner, std::string name, double delay, double interval,
                        std::function<void()> fn) {
    calls_.push_back(Call{owner->lifeToken(), std::move(name), clock_.time + delay,
                          interval, std::move(fn)});
}

void CallScheduler::Cancel(const Object* owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.owner->target == owner && c.name == name) c.cancelled = true;
}

void CallScheduler::CancelAll(const Object* owner) {
    for (auto& c : calls_)
        if (c.owner->target == owner) c.cancelled = true;
}

bool CallScheduler::IsPending(const Object* owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.owner->target == owner && c.name == name;
    });
}

void CallScheduler::RunDue() {
    // Calls added while running join the list and are looked at next frame.
    const size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled || !calls_[i].owner->target) continue;
        if (clock_.time + kClockEpsilon < calls_[i].due) continue;
        if (calls_[i].interval > 0) {
            // Counted from the last due time, not from now, so lateness does not add up: due at
            // 1.0 with interval 0.5 and run at 1.02, it is next due at 1.5.
            calls_[i].due += calls_[i].interval;
        } else {
            // Marked before it runs, so inside the call IsPending no longer finds it, and it can
            // add itself again under the same name.
            calls_[i].cancelled = true;
        }
        // Moved out while it runs: the call may add calls and grow the vector.
        auto fn = std::move(calls_[i].fn);
        fn();
        if (!calls_[i].cancelled) calls_[i].fn = std::move(fn);
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || !c.owner->target; });
}

}  // namespace ls
