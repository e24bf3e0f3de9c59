#pragma once
// The Java bridge over JNI, for any Java VM: on Android the activity's, in tests one the test
// process creates. Every call runs inside its own local frame, so no local reference outlives it.
#include <jni.h>

#include "core/java_bridge.h"

namespace ls::jni {

class JniBridge : public JavaBridge {
public:
    explicit JniBridge(JavaVM* vm) : vm_(vm) {}

    bool AttachCurrentThread() override;
    JavaRef FindClass(std::string_view name) override;
    JavaRef GetStaticObjectField(const JavaRef& javaClass, std::string_view field,
                                 std::string_view signature) override;
    std::optional<std::string> CallStaticString(const JavaRef& javaClass, std::string_view method,
                                                std::string_view signature,
                                                std::span<const JavaArg> args) override;
    std::optional<int32_t> CallStaticInt(const JavaRef& javaClass, std::string_view method,
                                         std::string_view signature, std::span<const JavaArg> args) override;
    bool CallStaticVoid(const JavaRef& javaClass, std::string_view method, std::string_view signature,
                        std::span<const JavaArg> args) override;

    // The calling thread's environment when it is attached; nullptr otherwise.
    JNIEnv* Env() const;

private:
    JavaRef Globalize(JNIEnv* env, jobject local) const;
    template <class Call>
    auto WithStaticMethod(const JavaRef& javaClass, std::string_view method, std::string_view signature,
                          std::span<const JavaArg> args, Call&& call) -> decltype(call(nullptr, nullptr, nullptr, nullptr));

    JavaVM* vm_;
};

}  // namespace ls::jni
