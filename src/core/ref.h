#pragma once
// Weak references between scene objects and components.
//
// Every object referred to carries a shared life token; a Ref holds the token, so reading a
// reference to a removed object gives none instead of a dangling pointer. A token is given to
// a new object only once no Ref holds it any more, so an old Ref never sees the newcomer.
#include <memory>
#include <vector>

namespace ls {

class Object;

struct LifeToken {
    Object* target = nullptr;
};
using LifeTokenPtr = std::shared_ptr<LifeToken>;

// Base of everything a Ref can point at. The token is made the first time something refers to
// the object; the runtime hands recycled objects a token from its spare ones before that.
class Object {
public:
    Object() = default;
    // A copy is a new object with its own identity.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() {
        if (token_) token_->target = nullptr;
    }

    const LifeTokenPtr& lifeToken() const {
        if (!token_) token_ = std::make_shared<LifeToken>(LifeToken{alive_ ? const_cast<Object*>(this) : nullptr});
        return token_;
    }
    // True until the object is removed.
    bool IsAlive() const { return alive_; }

protected:
    // Cuts every reference to this object (removal happens before storage is released).
    void Kill() {
        alive_ = false;
        if (token_) token_->target = nullptr;
    }

private:
    friend class Game;
    mutable LifeTokenPtr token_;
    bool alive_ = true;
};

class RefVisitor;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : token_(p ? p->lifeToken() : nullptr) {}

    T* get() const { return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsValid() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    friend class RefVisitor;
    LifeTokenPtr token_;
};

// Walks the references a component declares (used to remap them when a template is copied).
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    virtual void VisitToken(LifeTokenPtr& token) = 0;

    template <class T>
    void operator()(Ref<T>& r) { VisitToken(r.token_); }
    template <class T>
    void operator()(std::vector<T>& items) {
        for (auto& item : items) (*this)(item);
    }
    // Plain structs that hold references give a VisitRefs(RefVisitor&) member.
    template <class T>
        requires requires(T& t, RefVisitor& v) { t.VisitRefs(v); }
    void operator()(T& item) { item.VisitRefs(*this); }

    template <class A, class B, class... Rest>
    void operator()(A& a, B& b, Rest&... rest) {
        (*this)(a);
        (*this)(b);
        ((*this)(rest), ...);
    }
};

}  // namespace ls
