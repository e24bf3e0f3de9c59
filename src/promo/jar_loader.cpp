/*
 * Package, density and toast calls first run GetInstance, which makes the marker object and fills
 * the two cached Java references. They then test what they need of those references before calling
 * a static Java method. A missing reference ends in a fallback value or just a log line.
 */
#include "promo/jar_loader.h"

#include <cmath>

#include "core/game.h"

namespace ls {

void JarLoader::DebugLog(Game& game, std::string_view Message) {
    if (LoggingEnabled) game.log().Debug(Message);
}

// Clearing the flag and both references makes the next GetInstance create a marker and look
// everything up again; `names` keeps its current values.
void JarLoader::ResetStatics() {
    LoggingEnabled = false;
    ScriptReady = false;
    ActivityContext.reset();
    JavaClass.reset();
}

// The first instance claims ScriptReady; one that wakes with the flag already set removes its own
// object.
void JarLoader::Wake() {
    if (ScriptReady) {
        game().Remove(&object());
        DebugLog(game(), "Destroyed duplicate JarLoader!");
        return;
    }
    ScriptReady = true;
}

void JarLoader::GetInstance(Game& game) {
    DebugLog(game, "Running GetInstance..");
    if (!ScriptReady) {
        game.CreateObject("JarLoaderObj")->AddComponent<JarLoader>();
        ScriptReady = true;
        DebugLog(game, "JarLoader was created");
    }
    // Both references must be set to skip the lookup, so one that came back null is tried again on
    // the next call.
    if (ActivityContext && JavaClass) return;
    JavaBridge& java = game.java();
    // Returning here leaves the references as they were, and callers test them afterwards.
    if (!java.AttachCurrentThread()) {
        DebugLog(game, "Failed to attach current thread to Java (Dalvik) VM");
        return;
    }
    ActivityContext = java.GetStaticObjectField(java.FindClass(names.playerClass), names.activityField,
                                                names.activitySignature);
    JavaClass = java.FindClass(names.listerClass);
}

std::string JarLoader::GetPackageList(Game& game, const std::string& searchString) {
    GetInstance(game);
    DebugLog(game, "Getting package list..");
    std::string output;
    if (JavaClass && ActivityContext) {
        DebugLog(game, "About to get package list, here we go!");
        // The order must match the signature below, which with the default names starts
        // "(Landroid/app/Activity;Ljava/lang/String;)". A call without a value becomes an empty
        // string.
        const JavaArg args[] = {ActivityContext, searchString};
        output = game.java()
                     .CallStaticString(JavaClass, "GetPackageList",
                                       "(" + names.activitySignature + "Ljava/lang/String;)Ljava/lang/String;", args)
                     .value_or("");
    } else {
        DebugLog(game, "The Java class or ActivityContext wasn't ready when getting package list!");
    }
    DebugLog(game, "Getting package list..");
    DebugLog(game, output.empty() ? std::string("Output was null or empty!") : "Output: " + output);
    return output;
}

int JarLoader::GetDensity(Game& game) {
    GetInstance(game);
    DebugLog(game, "Getting display density..");
    if (JavaClass && ActivityContext) {
        const JavaArg args[] = {ActivityContext};
        // A call that gives no value falls through to the same dpi fallback as a missing
        // reference.
        if (auto density = game.java().CallStaticInt(JavaClass, "GetDensity", "(" + names.activitySignature + ")I", args))
            return *density;
    }
    DebugLog(game, "Failed to get display density!");
    // With the default rounding mode, 160.5 gives 160 and 161.5 gives 162.
    return static_cast<int>(std::nearbyint(game.device().dpi()));  // halves go to the even neighbour
}

void JarLoader::DisplayToastMessage(Game& game, const std::string& inString) {
    GetInstance(game);
    if (JavaClass) {
        const JavaArg args[] = {ActivityContext, inString, int32_t{5}};
        game.java().CallStaticVoid(JavaClass, "DisplayToast", "(" + names.activitySignature + "Ljava/lang/String;I)V",
                                   args);
        DebugLog(game, "Toast has been popped!");
    } else {
        DebugLog(game, "The Java class wasn't ready when displaying a toast!");
    }
}

void JarLoader::CancelToastMessage(Game& game) {
    GetInstance(game);
    if (JavaClass) {
        // The method takes no arguments, so only the class is needed here.
        game.java().CallStaticVoid(JavaClass, "ForceEndToast", "()V", {});
        DebugLog(game, "Toast has been cancelled!");
    } else {
        DebugLog(game, "The Java class wasn't ready when cancelling a toast!");
    }
}

}  // namespace ls
