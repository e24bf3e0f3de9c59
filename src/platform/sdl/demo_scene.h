#pragma once
// A stand-in ride to develop the frontend against: a road of boxes, traffic, trees, a bike
// followed by the camera, a sun, an engine sound and a heads-up canvas with a button.
#include "core/game.h"

namespace ls::desktop {

struct DemoSceneOptions {
    int roadSegments = 24;  // 20 m each, recycled ahead of the bike
    int cars = 8;
    bool ui = true;
    bool sound = true;
};

// Builds the scene into `game` (call inside a scene builder or on an empty game).
void BuildDemoScene(Game& game, const DemoSceneOptions& options = {});
// Registers the demo as a scene named "Demo" and returns its index.
int RegisterDemoScene(Game& game, DemoSceneOptions options = {});
// A seamless one-second engine loop (a low hum with harmonics), for sound tests too.
AudioClip MakeEngineClip();

}  // namespace ls::desktop
