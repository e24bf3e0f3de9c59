/*
 * Turns C++ calls into static Java calls and field reads, and hands back plain C++ values or
 * global references. Each lookup or call takes the calling thread's environment, opens a local
 * frame, resolves the class, field or method, clears a Java exception it caused, and copies out
 * what must outlive the frame. A failure on the way becomes an empty result or false, with no
 * exception left pending for the next JNI call. A thread has to be attached before its calls can
 * do anything.
 */
#include "platform/jni/jni_bridge.h"

#include <string>
#include <vector>

namespace ls::jni {

namespace {

constexpr jint kLocalFrame = 16;

// Leaves the frame (and every local reference made in it) on every path out.
class LocalFrame {
public:
    // PushLocalFrame returns 0 on success. After a failure there is no frame of ours, so the
    // destructor must not pop one that belongs to the caller.
    explicit LocalFrame(JNIEnv* env) : env_(env), ok_(env->PushLocalFrame(kLocalFrame) == 0) {}
    ~LocalFrame() {
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_;
};

// Returns whether an exception was pending. Callers test it straight after a JNI call, because
// most JNI functions may not be called while one is pending.
bool ClearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// Goes through UTF-16 with an explicit length, since NewStringUTF expects Java's modified UTF-8
// and stops at a zero character.
jstring NewJavaString(JNIEnv* env, std::string_view text) {
    const std::u16string utf16 = Utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(utf16.data()), static_cast<jsize>(utf16.size()));
}

std::string ReadJavaString(JNIEnv* env, jstring s) {
    // A Java null reads as an empty string, so callers cannot tell it from a string that is really
    // empty.
    if (!s) return {};
    const jsize length = env->GetStringLength(s);
    std::u16string utf16(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(utf16.data()));
    return Utf16ToUtf8(utf16);
}

// JNI values for the arguments; false when one could not be made.
bool ToJValues(JNIEnv* env, std::span<const JavaArg> args, std::vector<jvalue>& out) {
    // Text arguments become local references, so the values in `out` are good only while the
    // caller's frame is open.
    out.clear();
    for (const JavaArg& arg : args) {
        jvalue v{};
        if (const auto* ref = std::get_if<JavaRef>(&arg)) {
            v.l = static_cast<jobject>(ref->get());
        } else if (const auto* text = std::get_if<std::string>(&arg)) {
            v.l = NewJavaString(env, *text);
            if (!v.l) {
                ClearException(env);
                return false;
            }
        } else {
            v.i = std::get<int32_t>(arg);
        }
        out.push_back(v);
    }
    return true;
}

}  // namespace

JNIEnv* JniBridge::Env() const {
    if (!vm_) return nullptr;
    void* env = nullptr;
    // GetEnv reports a detached thread as an error and does not attach it.
    if (vm_->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

bool JniBridge::AttachCurrentThread() {
    if (!vm_) return false;
    // A thread that is already attached returns here, so a repeated call changes nothing.
    if (Env()) return true;
    void* env = nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("lanesplit"), nullptr};
    return vm_->AttachCurrentThread(&env, &args) >= 0 && env;
}

JavaRef JniBridge::Globalize(JNIEnv* env, jobject local) const {
    if (!local) return {};
    jobject global = env->NewGlobalRef(local);
    if (!global) return ClearException(env), JavaRef{};  // out of memory: nothing left pending
    JavaVM* vm = vm_;
    // Captures the VM and not `env`: an environment belongs to one thread, and the reference may
    // be dropped on another.
    return JavaRef(global, [vm](void* ref) {
        void* e = nullptr;
        // A thread that is not attached cannot release it; the VM then keeps it for its life.
        if (vm && vm->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK)
            static_cast<JNIEnv*>(e)->DeleteGlobalRef(static_cast<jobject>(ref));
    });
}

JavaRef JniBridge::FindClass(std::string_view name) {
    JNIEnv* env = Env();
    if (!env) return {};
    LocalFrame frame(env);
    if (!frame.ok()) return ClearException(env), JavaRef{};
    jclass found = env->FindClass(std::string(name).c_str());
    if (ClearException(env) || !found) return {};
    // The local class reference dies with the frame, so the global one is made while the frame is
    // still open.
    return Globalize(env, found);
}

JavaRef JniBridge::GetStaticObjectField(const JavaRef& javaClass, std::string_view field,
                                        std::string_view signature) {
    JNIEnv* env = Env();
    if (!env || !javaClass) return {};
    LocalFrame frame(env);
    if (!frame.ok()) return ClearException(env), JavaRef{};
    auto cls = static_cast<jclass>(javaClass.get());
    jfieldID id = env->GetStaticFieldID(cls, std::string(field).c_str(), std::string(signature).c_str());
    if (ClearException(env) || !id) return {};
    jobject value = env->GetStaticObjectField(cls, id);
    if (ClearException(env)) return {};
    return Globalize(env, value);
}

// The shared path of the static calls. The result type comes from the callable, and its default
// value, nullopt or false, stands for any failure before the call. The callable runs inside the
// frame, so it must return C++ values and no local references.
template <class Call>
auto JniBridge::WithStaticMethod(const JavaRef& javaClass, std::string_view method, std::string_view signature,
                                 std::span<const JavaArg> args, Call&& call)
    -> decltype(call(nullptr, nullptr, nullptr, nullptr)) {
    JNIEnv* env = Env();
    if (!env || !javaClass) return {};
    LocalFrame frame(env);
    if (!frame.ok()) return ClearException(env), decltype(call(nullptr, nullptr, nullptr, nullptr)){};
    auto cls = static_cast<jclass>(javaClass.get());
    jmethodID id = env->GetStaticMethodID(cls, std::string(method).c_str(), std::string(signature).c_str());
    std::vector<jvalue> values;
    // The exception is cleared before ToJValues runs, because that makes further JNI calls.
    if (ClearException(env) || !id || !ToJValues(env, args, values)) return {};
    return call(env, cls, id, values.data());
}

std::optional<std::string> JniBridge::CallStaticString(const JavaRef& javaClass, std::string_view method,
                                                       std::string_view signature, std::span<const JavaArg> args) {
    return WithStaticMethod(javaClass, method, signature, args,
                            [](JNIEnv* env, jclass cls, jmethodID id, const jvalue* values) -> std::optional<std::string> {
                                auto s = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, values));
                                // Nullopt means that the call threw; a null returned without an
                                // exception becomes an empty string.
                                if (ClearException(env)) return std::nullopt;
                                return ReadJavaString(env, s);
                            });
}

std::optional<int32_t> JniBridge::CallStaticInt(const JavaRef& javaClass, std::string_view method,
                                                std::string_view signature, std::span<const JavaArg> args) {
    return WithStaticMethod(javaClass, method, signature, args,
                            [](JNIEnv* env, jclass cls, jmethodID id, const jvalue* values) -> std::optional<int32_t> {
                                const jint value = env->CallStaticIntMethodA(cls, id, values);
                                if (ClearException(env)) return std::nullopt;
                                return value;
                            });
}

bool JniBridge::CallStaticVoid(const JavaRef& javaClass, std::string_view method, std::string_view signature,
                               std::span<const JavaArg> args) {
    return WithStaticMethod(javaClass, method, signature, args,
                            [](JNIEnv* env, jclass cls, jmethodID id, const jvalue* values) -> bool {
                                env->CallStaticVoidMethodA(cls, id, values);
                                return !ClearException(env);
                            });
}

}  // namespace ls::jni
