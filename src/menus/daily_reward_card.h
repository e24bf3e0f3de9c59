#pragma once
// The day card of the daily reward panel: title, amount, picture and status. The status label
// sits on an image (its parent) that shows `claimSprite` while the day is ready and
// `CollectedSprite` once claimed and while the current day waits.
#include <memory>
#include <string>

#include "core/component.h"
#include "core/ref.h"
#include "core/ui.h"

namespace ls {

class DailyRewardCard : public Component {
public:
    LS_COMPONENT(DailyRewardCard)

    Ref<Label> dayText;
    Ref<Label> rewardAmountText;
    Ref<Label> claimStatus;
    Ref<Image> rewardSprite;
    std::shared_ptr<const Picture> claimSprite;
    std::shared_ptr<const Picture> CollectedSprite;

    // The image the status label sits on.
    Image* StatusBackground() const;
    void SetStatus(const std::string& text) const;
    void SetStatusPicture(std::shared_ptr<const Picture> picture) const;

    void VisitRefs(RefVisitor& v) override { v(dayText, rewardAmountText, claimStatus, rewardSprite); }
};

}  // namespace ls
