#pragma once
// The main menu's hub: first-run defaults, coin label, steering choice, coin grants, store
// links and the small show/hide/quit operations the menu's buttons are bound to.
#include <string>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class SceneObject;
class Store;

// Where the store links lead: the prefix goes before the app's or developer's id.
struct StoreLinks {
    std::string androidApp, androidDeveloper;  // the store app's own link scheme
    std::string webApp, webDeveloper;          // the store's web pages, everywhere else
};

class MainMenu : public Behaviour {
public:
    LS_COMPONENT(MainMenu)

    static constexpr int kFreeCoinsReward = 100;
    static constexpr float kFirstRunSteerSpeed = 3.7f;

    Ref<Label> totalCoins;
    int startingScore = 0;
    Ref<SceneObject> shopWindow;
    Ref<SceneObject> Tiltbtn, Arrowbtn;  // first child of each marks the chosen control
    StoreLinks storeLinks;

    void VisitRefs(RefVisitor& v) override { v(totalCoins, shopWindow, Tiltbtn, Arrowbtn); }

    void ArrowContol();
    void TiltContol();
    void SetTrue(SceneObject* target);
    void SetFalse(SceneObject* target);
    void ToggleObject(SceneObject* target);
    void Exit();
    void ClickSound();
    void LoadLevel(const std::string& name);
    void OpenAPP(const std::string& packageName);
    void OpenDeveloper(const std::string& packageName);
    void WatchFreeCoinsVideo();
    void GetFreeCoins();
    void GetDailyRewardBonus(int val);

    // The defaults a fresh install starts from, written once ("FirstRun" = 3 after). Returns
    // whether it wrote them. The headless ride harness uses it for a fresh store too.
    static bool WriteFirstRunDefaults(Store& store, int startingScore);
    // The coins label from the stored balance (after a purchase elsewhere in the menu).
    void RefreshCoins();

    void OnEnable() override;
    void Start() override;

private:
    void ShowSteerMarkers(int mode);
    void AddCoins(int amount);
    bool OnAndroid() const;
};

}  // namespace ls
