#pragma once
// The game's own content, loaded once per program: rides in tests and benchmarks share it.
#include <memory>

#include "scenes/scene_content.h"

namespace ls::test {

inline const std::shared_ptr<const scenes::SceneContent>& GameContent() {
    static const auto content = std::make_shared<const scenes::SceneContent>(scenes::LoadSceneContent());
    return content;
}

}  // namespace ls::test
