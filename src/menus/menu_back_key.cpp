/*
 * Walks the panels in list order and lets the first visible one consume the key press.
 */
#include "menus/menu_back_key.h"

#include "core/scene_object.h"

namespace ls {

void MenuBackKey::Back() {
    for (const Entry& e : panels) {
        if (!e.panel || !e.panel->activeInHierarchy()) continue;
        // Even without a button the search ends here, so no panel further down reacts.
        if (e.back) e.back->Click();
        return;
    }
    if (quitQuestion) quitQuestion->SetActive(true);
}

void MenuBackKey::SetBack(const SceneObject* panel, Button* back) {
    for (Entry& e : panels)
        if (e.panel.get() == panel) e.back = back;
}

}  // namespace ls
