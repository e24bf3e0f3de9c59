#pragma once
// The bridge to Java classes on Android: attach the thread, find a class, read a static field,
// call static methods. Desktop and headless builds have no Java VM: the null bridge cannot
// attach and finds nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ls {

// A Java object or class held by the bridge (a global reference); released with its last copy.
using JavaRef = std::shared_ptr<void>;
// An argument of a static call: an object, a string (UTF-8 here, converted for Java), an int.
using JavaArg = std::variant<JavaRef, std::string, int32_t>;

class JavaBridge {
public:
    virtual ~JavaBridge() = default;
    // Attaches the calling thread to the Java VM (a no-op when it is attached); false when
    // there is no VM or it refused.
    virtual bool AttachCurrentThread() = 0;
    // A class by its binary name with slashes ("com/example/Lister"); none when not found.
    virtual JavaRef FindClass(std::string_view name) = 0;
    // A static object field of a class, by name and type signature ("Landroid/app/Activity;").
    virtual JavaRef GetStaticObjectField(const JavaRef& javaClass, std::string_view field,
                                         std::string_view signature) = 0;
    // Static calls by name and signature; none when the call failed or threw (the exception
    // is cleared). A Java null string comes back as the empty string.
    virtual std::optional<std::string> CallStaticString(const JavaRef& javaClass, std::string_view method,
                                                        std::string_view signature,
                                                        std::span<const JavaArg> args) = 0;
    virtual std::optional<int32_t> CallStaticInt(const JavaRef& javaClass, std::string_view method,
                                                 std::string_view signature, std::span<const JavaArg> args) = 0;
    virtual bool CallStaticVoid(const JavaRef& javaClass, std::string_view method, std::string_view signature,
                                std::span<const JavaArg> args) = 0;
};

// No Java VM: nothing attaches, so callers take their fallbacks.
class NullJavaBridge : public JavaBridge {
public:
    bool AttachCurrentThread() override { return false; }
    JavaRef FindClass(std::string_view) override { return {}; }
    JavaRef GetStaticObjectField(const JavaRef&, std::string_view, std::string_view) override { return {}; }
    std::optional<std::string> CallStaticString(const JavaRef&, std::string_view, std::string_view,
                                                std::span<const JavaArg>) override {
        return std::nullopt;
    }
    std::optional<int32_t> CallStaticInt(const JavaRef&, std::string_view, std::string_view,
                                         std::span<const JavaArg>) override {
        return std::nullopt;
    }
    bool CallStaticVoid(const JavaRef&, std::string_view, std::string_view, std::span<const JavaArg>) override {
        return false;
    }
};

// UTF-8 and UTF-16 text, as Java strings hold it; broken UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace ls
