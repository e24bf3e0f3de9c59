#pragma once
// The road list's records: on each road the best of the chosen mode there, the longest ride
// (and in an endless mode the most close passes), refreshed whenever the list shows, since the
// mode may have changed since. A career ride's records are the stages', on the stage list.
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class RoadRecords : public Behaviour {
  public:
    LS_COMPONENT(RoadRecords)

    std::vector<Ref<Label>> captions, distances, passes;  // one each per road

    void VisitRefs(RefVisitor& v) override { v(captions, distances, passes); }

    void Refresh();
    void OnEnable() override { Refresh(); }
};

}  // namespace ls
