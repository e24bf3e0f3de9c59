#pragma once
// Shrinks a dialog to its question and buttons while none of its pictures (the promotion
// banners, clear until their image arrives) has anything to show, and lays it out in full once
// one has: with no promotion feed the quit question is no large empty box.
#include <vector>

#include "core/behaviour.h"
#include "core/math.h"
#include "core/ref.h"

namespace ls::scenes {

class CompactDialog : public Behaviour {
  public:
    LS_COMPONENT(CompactDialog)

    struct Rect {
        Vec2 anchorMin{0, 0}, anchorMax{1, 1}, offsetMin{0, 0}, offsetMax{0, 0};
    };
    struct Placement {
        Ref<SceneObject> object;  // the box or one of its fixed parts
        Rect full, compact;
    };
    std::vector<Placement> placements;
    std::vector<Ref<SceneObject>> pictures;  // take no room, and are not hit, while compact

    void VisitRefs(RefVisitor& v) override;
    void OnEnable() override { Apply(); }
    // After the frame's calls: a picture that arrived this frame is laid out before it is drawn.
    void AfterUpdate() override { Apply(); }
    void Apply();
    bool compact() const { return compact_; }

    // The placement `object`'s rectangle has now.
    static Rect PlacementOf(const SceneObject& object);

  private:
    bool AnyPictureShows() const;
    bool laidOut_ = false;
    bool compact_ = false;
};

}  // namespace ls::scenes
