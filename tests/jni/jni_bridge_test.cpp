// The Java bridge and JarLoader against a real Java VM started in this test process, with the
// test's Java stand-ins compiled by javac at build time.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "core/game.h"
#include "platform/jni/jni_bridge.h"
#include "promo/jar_loader.h"
#include "promo/vum_manager.h"

// The VM uses SIGSEGV itself (null checks, safepoints); the sanitizer must leave it to it.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }

namespace ls {
namespace {

std::mutex vmOutputMutex;
std::string vmOutput;  // everything the VM printed (its -Xcheck:jni warnings)

extern "C" jint CaptureVmOutput(FILE*, const char* format, va_list args) {
    char buffer[2048];
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard lock(vmOutputMutex);
    vmOutput += buffer;
    return n;
}

std::string VmOutput() {
    std::lock_guard lock(vmOutputMutex);
    return vmOutput;
}

// One VM for the process: a VM cannot be created twice.
JavaVM* TestVm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + LANESPLIT_JNI_CLASSES;
        JavaVMOption options[4] = {};
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("vfprintf");
        options[2].extraInfo = reinterpret_cast<void*>(&CaptureVmOutput);
        options[3].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 4;
        args.options = options;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

// Fails the first attach it is asked for, then passes everything to the real bridge.
class FirstAttachFails : public jni::JniBridge {
public:
    using JniBridge::JniBridge;
    bool AttachCurrentThread() override {
        ++attempts;
        return attempts > 1 && JniBridge::AttachCurrentThread();
    }
    int attempts = 0;
};

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestVm(), nullptr) << "no Java VM";
        JarLoader::ResetStatics();
        lister_ = bridge_.FindClass(JarLoader::names.listerClass);
        ASSERT_TRUE(lister_);
        SetList("com.lanesplit.", "");
        SetList("com.lanesplitgames.", "");
    }
    void TearDown() override { JarLoader::ResetStatics(); }

    std::unique_ptr<Game> MakeGame(std::unique_ptr<JavaBridge> java = nullptr) {
        GameOptions options;
        options.java = java ? std::move(java) : std::make_unique<jni::JniBridge>(TestVm());
        return std::make_unique<Game>(std::move(options));
    }
    void SetList(const std::string& prefix, const std::string& list) {
        const JavaArg args[] = {prefix, list};
        ASSERT_TRUE(bridge_.CallStaticVoid(lister_, "SetList", "(Ljava/lang/String;Ljava/lang/String;)V", args));
    }
    std::string Ask(const char* method) {
        return bridge_.CallStaticString(lister_, method, "()Ljava/lang/String;", {}).value_or("<failed>");
    }

    jni::JniBridge bridge_{TestVm()};
    JavaRef lister_;
};

TEST_F(JniBridgeTest, PackageListReachesJavaWithTheActivityFromTheStaticField) {
    auto game = MakeGame();
    SetList("com.lanesplit.", "com.lanesplit.racer,com.lanesplit.drift,");
    EXPECT_EQ(JarLoader::GetPackageList(*game, "com.lanesplit."), "com.lanesplit.racer,com.lanesplit.drift,");
    EXPECT_EQ(Ask("LastActivityName"), "test-activity");
    EXPECT_NE(Ask("LastPrefix"), "<failed>");
    EXPECT_TRUE(JarLoader::ActivityContext);
    EXPECT_TRUE(JarLoader::JavaClass);
    EXPECT_TRUE(JarLoader::ScriptReady);
    EXPECT_NE(game->FindByName("JarLoaderObj"), nullptr);
}

TEST_F(JniBridgeTest, StringsRoundTripBeyondAscii) {
    auto game = MakeGame();
    for (const std::string name : {"com.lanesplit.café", "com.lanesplit.日本語", "com.lanesplit.🏍️moto",
                                   "com.lanesplit.\xc3\x28"}) {
        SCOPED_TRACE(name);
        SetList(name, name + ",");
        const std::string got = JarLoader::GetPackageList(*game, name);
        if (name.find('\x28') != std::string::npos && name.find("\xc3") != std::string::npos) {
            EXPECT_EQ(got, "com.lanesplit.\xef\xbf\xbd(,");  // broken UTF-8 arrives as U+FFFD
        } else {
            EXPECT_EQ(got, name + ",");
        }
    }
}

TEST_F(JniBridgeTest, InstalledAppsComeFromBothPrefixes) {
    auto game = MakeGame();
    SetList("com.lanesplit.", "  com.lanesplit.racer , com.lanesplit.drift ,  ");
    SetList("com.lanesplitgames.", "com.lanesplitgames.bmx,");
    auto* manager = game->CreateObject("promo")->AddComponent<VUM_Manager>();
    manager->UpdateInstalledPackages();
    EXPECT_EQ(manager->InstalledApps(),
              (std::vector<std::string>{"com.lanesplit.racer", "com.lanesplit.drift", "com.lanesplitgames.bmx"}));
}

TEST_F(JniBridgeTest, DensityAndToasts) {
    auto game = MakeGame();
    const JavaArg density[] = {int32_t{440}};
    ASSERT_TRUE(bridge_.CallStaticVoid(lister_, "SetDensity", "(I)V", density));
    EXPECT_EQ(JarLoader::GetDensity(*game), 440);
    JarLoader::DisplayToastMessage(*game, "Über speed");
    JarLoader::CancelToastMessage(*game);
    EXPECT_EQ(Ask("LastToast"), "Über speed|5|1|1");
}

// Without a VM every call takes its fallback; with one whose first attach fails, the next call
// tries again and succeeds.
TEST_F(JniBridgeTest, FailedAttachLeavesReferencesEmptyAndTheNextCallTriesAgain) {
    {
        auto game = MakeGame(std::make_unique<NullJavaBridge>());
        auto* device = static_cast<HeadlessDevice*>(&game->device());
        device->dpiValue = 160.5f;
        EXPECT_EQ(JarLoader::GetPackageList(*game, "com.lanesplit."), "");
        EXPECT_EQ(JarLoader::GetDensity(*game), 160);  // halves to the even neighbour
        device->dpiValue = 161.5f;
        EXPECT_EQ(JarLoader::GetDensity(*game), 162);
        EXPECT_FALSE(JarLoader::JavaClass);
    }
    JarLoader::ResetStatics();
    SetList("com.lanesplit.", "com.lanesplit.racer,");
    auto flaky = std::make_unique<FirstAttachFails>(TestVm());
    FirstAttachFails* flakyView = flaky.get();
    auto game = MakeGame(std::move(flaky));
    CaptureSink* capture = nullptr;
    auto sink = std::make_shared<CaptureSink>();
    capture = sink.get();
    game->log().AddSink(sink);
    JarLoader::LoggingEnabled = true;
    EXPECT_EQ(JarLoader::GetPackageList(*game, "com.lanesplit."), "");
    EXPECT_FALSE(JarLoader::ActivityContext);
    EXPECT_FALSE(JarLoader::JavaClass);
    EXPECT_TRUE(capture->Contains("Failed to attach current thread to Java (Dalvik) VM"));
    EXPECT_TRUE(capture->Contains("The Java class or ActivityContext wasn't ready when getting package list!"));
    EXPECT_EQ(JarLoader::GetPackageList(*game, "com.lanesplit."), "com.lanesplit.racer,");
    EXPECT_EQ(flakyView->attempts, 2);
    EXPECT_TRUE(capture->Contains("Output: com.lanesplit.racer,"));
    // Once both references are held, no further attach is asked for.
    JarLoader::GetPackageList(*game, "com.lanesplit.");
    EXPECT_EQ(flakyView->attempts, 2);
}

// A thread the VM has never seen is attached before the first call.
TEST_F(JniBridgeTest, AttachesANewThread) {
    SetList("com.lanesplit.", "com.lanesplit.thread,");
    std::string got;
    bool attachedBefore = true;
    std::thread worker([&] {
        jni::JniBridge bridge(TestVm());
        attachedBefore = bridge.Env() != nullptr;
        GameOptions options;
        options.java = std::make_unique<jni::JniBridge>(TestVm());
        Game game(std::move(options));
        got = JarLoader::GetPackageList(game, "com.lanesplit.");
        JarLoader::ResetStatics();  // releases the references while this thread is attached
        TestVm()->DetachCurrentThread();
    });
    worker.join();
    EXPECT_FALSE(attachedBefore);
    EXPECT_EQ(got, "com.lanesplit.thread,");
}

// Every call runs in its own local frame: thousands of calls leave no local reference behind,
// which the VM's -Xcheck:jni would report. The check itself is shown to catch a leak.
TEST_F(JniBridgeTest, NoLocalReferenceLeaksOverManyCalls) {
    auto game = MakeGame();
    SetList("com.lanesplit.", "com.lanesplit.racer,");
    const size_t before = VmOutput().size();
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(JarLoader::GetPackageList(*game, "com.lanesplit."), "com.lanesplit.racer,");
        JarLoader::GetDensity(*game);
        auto cls = bridge_.FindClass("java/lang/String");
        (void)bridge_.GetStaticObjectField(bridge_.FindClass(JarLoader::names.playerClass),
                                           JarLoader::names.activityField, JarLoader::names.activitySignature);
    }
    EXPECT_EQ(VmOutput().find("JNI local refs", before), std::string::npos) << VmOutput().substr(before);

    JNIEnv* env = bridge_.Env();
    ASSERT_NE(env, nullptr);
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    jclass string = env->FindClass("java/lang/String");
    for (int i = 0; i < 64; ++i) env->NewStringUTF("leak");  // more than the frame planned for
    env->GetStringLength(env->NewStringUTF("x"));  // a checked call notices
    env->PopLocalFrame(nullptr);
    (void)string;
    EXPECT_NE(VmOutput().find("JNI local refs", before), std::string::npos);
}

TEST_F(JniBridgeTest, MissingClassesAndMethodsFailCleanly) {
    EXPECT_FALSE(bridge_.FindClass("com/lanesplit/game/NoSuchClass"));
    EXPECT_FALSE(bridge_.GetStaticObjectField(lister_, "noSuchField", "Ljava/lang/String;"));
    EXPECT_FALSE(bridge_.CallStaticString(lister_, "NoSuchMethod", "()Ljava/lang/String;", {}).has_value());
    EXPECT_FALSE(bridge_.CallStaticInt({}, "GetDensity", "(Landroid/app/Activity;)I", {}).has_value());
    // The bridge still works afterwards: no exception was left pending.
    EXPECT_NE(Ask("LastPrefix"), "<failed>");
}

// Each failing call leaves no Java exception pending: the very next call works. (A pending one
// makes the next JNI call fail, and on a phone it is thrown into Java.)
TEST_F(JniBridgeTest, AFailedCallLeavesNoExceptionPending) {
    struct Case {
        const char* name;
        std::function<bool()> fails;  // true when the call failed as it should
    };
    const std::vector<Case> cases = {
        {"missing class", [&] { return !bridge_.FindClass("com/lanesplit/game/NoSuchClass"); }},
        {"malformed class name", [&] { return !bridge_.FindClass("com.lanesplit.game.PackageLister"); }},
        {"missing field", [&] { return !bridge_.GetStaticObjectField(lister_, "noSuchField", "Ljava/lang/String;"); }},
        {"field of the wrong type",
         [&] {
             return !bridge_.GetStaticObjectField(bridge_.FindClass(JarLoader::names.playerClass),
                                                  JarLoader::names.activityField, "I");
         }},
        {"missing method", [&] { return !bridge_.CallStaticString(lister_, "NoSuchMethod", "()Ljava/lang/String;", {}); }},
        {"method that throws", [&] { return !bridge_.CallStaticString(lister_, "Throws", "()Ljava/lang/String;", {}); }},
    };
    JNIEnv* env = bridge_.Env();
    ASSERT_NE(env, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.fails());
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_NE(Ask("LastPrefix"), "<failed>");  // the next call works
    }
    // JarLoader itself, with its player class missing: the lister class is still found after it.
    auto game = MakeGame();
    JarLoader::names.playerClass = "com/lanesplit/game/NoSuchActivity";
    SetList("com.lanesplit.", "com.lanesplit.racer,");
    JarLoader::GetPackageList(*game, "com.lanesplit.");
    JarLoader::names = JavaNames{};
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_FALSE(JarLoader::ActivityContext);
    EXPECT_TRUE(JarLoader::JavaClass);
    EXPECT_NE(Ask("LastPrefix"), "<failed>");
}

}  // namespace
}  // namespace ls
