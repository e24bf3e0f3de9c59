#pragma once
// The environment list: lock markers and prices for show, a tap stores the choice, and Start
// rides the chosen environment (scene 2 + n) through the loading panel.
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"
#include "menus/selection_list.h"

namespace ls {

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

    void VisitRefs(RefVisitor& v) override { v(selectionIcons, locks, PreviousPNL, careerPNL, levelPriceTexts, Loading); }

    void SelectLevel(int id);
    void StartLevel();
    void BackBTN();
    void UpdateSelection(int id);

    void Start() override;

private:
    int envCount() const { return static_cast<int>(locks.size()); }
};

}  // namespace ls
