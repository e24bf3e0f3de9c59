/*
 * Writes the status label and the picture behind it, skipping whichever part the card does not
 * have.
 */
#include "menus/daily_reward_card.h"

#include "core/scene_object.h"

namespace ls {

Image* DailyRewardCard::StatusBackground() const {
    if (!claimStatus) return nullptr;
    SceneObject* parent = claimStatus->object().parent();
    // Null for a label without a parent or a parent without an Image; SetStatusPicture then
    // changes nothing.
    return parent ? parent->GetComponent<Image>() : nullptr;
}

void DailyRewardCard::SetStatus(const std::string& text) const {
    if (claimStatus) claimStatus->text = text;
}

void DailyRewardCard::SetStatusPicture(std::shared_ptr<const Picture> picture) const {
    if (Image* background = StatusBackground()) background->picture = std::move(picture);
}

}  // namespace ls
