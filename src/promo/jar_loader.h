#pragma once
// The game's bridge to its Java class PackageLister on Android: the installed packages of the
// publisher, the display density and toasts. All state is static and outlives the marker
// object, so a later call never creates another one. Without a Java VM every call takes its
// fallback (an empty package list, the screen's dpi).
#include <string>
#include <string_view>

#include "core/behaviour.h"
#include "core/java_bridge.h"

namespace ls {

// Where the Java side lives; the Android build's classes use these names.
struct JavaNames {
    std::string playerClass = "com/lanesplit/game/GameActivity";  // holds the current activity
    std::string activityField = "currentActivity";
    std::string activitySignature = "Landroid/app/Activity;";
    std::string listerClass = "com/lanesplit/game/PackageLister";
};

class JarLoader : public Behaviour {
public:
    LS_COMPONENT(JarLoader)

    static inline bool LoggingEnabled = false;
    static inline bool ScriptReady = false;
    static inline JavaRef ActivityContext;
    static inline JavaRef JavaClass;
    static inline JavaNames names;

    static void GetInstance(Game& game);
    // Installed packages whose names begin with `searchString`, each followed by ","; empty
    // when there are none or the Java side is not ready.
    static std::string GetPackageList(Game& game, const std::string& searchString);
    static int GetDensity(Game& game);
    static void DisplayToastMessage(Game& game, const std::string& inString);
    static void CancelToastMessage(Game& game);
    static void DebugLog(Game& game, std::string_view Message);
    // Back to the state of a fresh process (a new Java VM, tests).
    static void ResetStatics();

    void Wake() override;
};

}  // namespace ls
