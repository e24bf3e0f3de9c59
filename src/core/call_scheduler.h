#pragma once
// Delayed and repeating calls, named so they can be cancelled by name. They run on
// game time and go on while their owner is hidden; they end with their owner.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ref.h"

namespace ls {

struct Clock;

class CallScheduler {
public:
    explicit CallScheduler(const Clock& clock) : clock_(clock) { calls_.reserve(64); }

    void Add(const Object* owner, std::string name, double delay, double interval,
             std::function<void()> fn);
    void Cancel(const Object* owner, std::string_view name);
    void CancelAll(const Object* owner);
    bool IsPending(const Object* owner, std::string_view name) const;
    // Frame step: runs the calls that are due, in the order they were made.
    void RunDue();
    size_t count() const { return calls_.size(); }

private:
    struct Call {
        LifeTokenPtr owner;
        std::string name;
        double due;
        double interval;  // 0: once
        std::function<void()> fn;
        bool cancelled = false;
    };
    const Clock& clock_;
    std::vector<Call> calls_;
};

}  // namespace ls
