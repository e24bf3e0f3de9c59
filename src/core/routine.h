#pragma once
// Routines: stepwise functions on C++20 coroutines, owned by a behaviour and
// resumed by the frame loop when their wait is over.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace ls {

class RoutineScheduler;

enum class WaitKind : uint8_t {
    None,         // ready to run (not yet started)
    GameSeconds,  // until the game clock reaches `until`
    RealSeconds,  // until real time reaches `until`
    NextFrame,    // the frame after `frame`
    EndOfFrame,   // the end of the current frame
    Condition,    // until pred(ctx) is true
    Child,        // until routine `child` has finished
    Flag,         // until *flag is true (a download or other work finished elsewhere)
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;
    uint64_t frame = 0;
    bool (*pred)(void*) = nullptr;
    void* ctx = nullptr;
    uint64_t child = 0;
    const bool* flag = nullptr;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitState wait;
        RoutineScheduler* scheduler = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from a free-list pool so restarting routines does not touch the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a child and resumes when it has finished.
    struct ChildAwaiter {
        Handle child;
        uint64_t childId = 0;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine; zero is none.
struct RoutineHandle {
    uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Waits. Each sets the suspended routine's wait state; the scheduler checks it every frame.
struct WaitSeconds {  // game time, stands still at time scale 0
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {  // wall-clock (or headless fixed-step) time, ignores time scale
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {  // after the after-update hooks and rendering
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes once pred() is true, checked each frame after the Update hooks.
template <class Pred>
struct WaitUntil {
    Pred pred;
    explicit WaitUntil(Pred p) : pred(std::move(p)) {}
    bool await_ready() { return pred(); }
    void await_suspend(Routine::Handle h) {
        auto& w = h.promise().wait;
        w.kind = WaitKind::Condition;
        w.ctx = this;
        w.pred = [](void* self) { return static_cast<WaitUntil*>(self)->pred(); };
    }
    void await_resume() const noexcept {}
};

// Resumes once *flag is true, checked each frame after the Update hooks. The flag must outlive
// the wait; it is only ever set on the main thread.
struct WaitForFlag {
    const bool* flag;
    bool await_ready() const noexcept { return *flag; }
    void await_suspend(Routine::Handle h) const {
        auto& w = h.promise().wait;
        w.kind = WaitKind::Flag;
        w.flag = flag;
    }
    void await_resume() const noexcept {}
};

}  // namespace ls
