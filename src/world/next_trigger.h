#pragma once
// The trigger volume inside each road segment: the bike entering it moves the next segment
// ahead. It also owns the segment's checkpoint gate, shown in the modes that count them.
#include "core/behaviour.h"

namespace ls {

class EnviromentPooling;
class SceneObject;

class NextTrigger : public Behaviour {
public:
    LS_COMPONENT(NextTrigger)

    Ref<SceneObject> root;  // the segment's root; its position and mesh place the next one
    Ref<SceneObject> blue;  // the checkpoint gate, hidden in the template
    Ref<EnviromentPooling> enviromentPooling;

    void VisitRefs(RefVisitor& v) override { v(root, blue, enviromentPooling); }

    void Wake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    std::span<const std::string_view> TriggerTagsHeard() const override;
};

}  // namespace ls
