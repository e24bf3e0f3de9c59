#pragma once
// The environment list: a road is bought with coins (its lock marker, price and buy button show
// until then), a tap stores the choice, and Start rides the chosen road (scene 2 + n) through
// the loading panel once it is owned.
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"
#include "menus/selection_list.h"

namespace ls {

class MainMenu;

class EnvSelect : public Behaviour {
public:
    LS_COMPONENT(EnvSelect)

    static constexpr int kFirstRideScene = 2;

    ObjectList selectionIcons;
    ObjectList locks;  // one per environment; its length is the environment count
    Ref<SceneObject> PreviousPNL;
    Ref<SceneObject> careerPNL;
    int currentID = 0;
    std::vector<int> levelPrices;
    std::vector<Ref<Label>> levelPriceTexts;
    Ref<SceneObject> Loading;  // carries a LoadingScreen
    ObjectList buyButtons;     // one per environment (its BUY button, its price), shown while it is locked
    Ref<Button> startButton;   // clickable only while the chosen road is owned
    Ref<MainMenu> mainMenu;    // found on start: the coins label and the coin shop

    void VisitRefs(RefVisitor& v) override {
        v(selectionIcons, locks, PreviousPNL, careerPNL, levelPriceTexts, Loading, buyButtons, startButton, mainMenu);
    }

    void SelectLevel(int id);
    // Buys road `id` as the garage buys a bike: enough coins pay for it and choose it, too few
    // open the coin shop.
    void BuyLevel(int id);
    void StartLevel();
    void BackBTN();
    void UpdateSelection(int id);

    void Start() override;

private:
    int envCount() const { return static_cast<int>(locks.size()); }
    bool Owned(int id) const;
    int Price(int id) const;
    void ShowOwnership(int id);
    void RefreshStart();
};

}  // namespace ls
