/*
 * Builds a small riding scene out of primitive meshes and keeps it moving without an end. The
 * builder creates the look, light, camera, road, cars and bike, and hands the moving ones to one
 * behaviour, which repositions them each update. The bike really travels forward along z; road
 * segments and cars that fall behind it are moved ahead again, so a fixed number of objects is
 * enough. Sound and interface are optional, and the behaviour skips their pointers when they are
 * null.
 */
#include "platform/sdl/demo_scene.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/behaviour.h"
#include "core/render_components.h"
#include "core/scene_object.h"
#include "core/ui.h"

namespace ls::desktop {

namespace {
constexpr float kSegmentLength = 20;
constexpr float kLaneWidth = 3.7f;
// Three lanes and 0.6 m of margin on each side: 11.1 + 1.2 = 12.3 m.
constexpr float kRoadWidth = kLaneWidth * 3 + 1.2f;

// One coloured mesh as a child object. Position and scale are relative to `parent`, so moving a
// car, the bike or a segment moves its parts; a null parent is used for the ground.
SceneObject* Part(Game& game, SceneObject* parent, const char* name, PrimitiveMesh mesh,
                  Vec3 position, Vec3 scale, Color color, Color emission = {0, 0, 0, 1}) {
    SceneObject* o = game.CreateObject(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
        r.mesh = mesh;
        r.color = color;
        r.emission = emission;
    });
    return o;
}

// The car's origin lies on the road at its middle, with the front towards +z.
SceneObject* MakeCar(Game& game, Color paint) {
    SceneObject* car = game.CreateObject("Car");
    car->SetTag("Traffic Car");
    const Color glass{0.12f, 0.16f, 0.21f, 1}, tyre{0.07f, 0.07f, 0.08f, 1};
    Part(game, car, "Body", PrimitiveMesh::Box, {0, 0.62f, 0}, {1.8f, 0.62f, 4.3f}, paint);
    Part(game, car, "Bonnet", PrimitiveMesh::Box, {0, 0.95f, 1.45f}, {1.74f, 0.06f, 1.3f}, paint);
    Part(game, car, "Glass", PrimitiveMesh::Box, {0, 1.18f, -0.25f}, {1.6f, 0.5f, 2.2f}, glass);
    Part(game, car, "Roof", PrimitiveMesh::Box, {0, 1.45f, -0.3f}, {1.62f, 0.07f, 1.9f}, paint);
    Part(game, car, "Bumper", PrimitiveMesh::Box, {0, 0.42f, 2.17f}, {1.84f, 0.22f, 0.12f},
         {0.15f, 0.15f, 0.16f, 1});
    for (float x : {-0.92f, 0.92f})
        for (float z : {-1.35f, 1.35f}) {
            SceneObject* w = Part(game, car, "Wheel", PrimitiveMesh::Cylinder, {x, 0.34f, z},
                                  {0.68f, 0.26f, 0.68f}, tyre);
            // The cylinder's axis is its local y, so a quarter turn about z lays it across the
            // car. The scale's y, 0.26, is then the wheel's width, and the centre height 0.34 is
            // half the diameter of 0.68, which rests it on the road.
            w->transform().SetLocalEulerAngles({0, 0, 90});
        }
    for (float x : {-0.62f, 0.62f}) {
        Part(game, car, "Headlight", PrimitiveMesh::Box, {x, 0.72f, 2.16f}, {0.38f, 0.14f, 0.04f},
             {1, 1, 0.9f, 1}, {0.7f, 0.7f, 0.6f, 1});
        Part(game, car, "Taillight", PrimitiveMesh::Box, {x, 0.78f, -2.16f}, {0.4f, 0.14f, 0.04f},
             {0.6f, 0.05f, 0.05f, 1}, {0.55f, 0.02f, 0.02f, 1});
    }
    return car;
}

// Laid out like the car: origin on the road, front towards +z, wheels turned across the direction
// of travel.
SceneObject* MakeBike(Game& game) {
    SceneObject* bike = game.CreateObject("Bike");
    bike->SetTag("Player");
    const Color frame{0.85f, 0.12f, 0.1f, 1}, dark{0.08f, 0.08f, 0.09f, 1},
        suit{0.14f, 0.16f, 0.2f, 1};
    for (float z : {-0.72f, 0.72f}) {
        SceneObject* w = Part(game, bike, "Wheel", PrimitiveMesh::Cylinder, {0, 0.33f, z},
                              {0.66f, 0.14f, 0.66f}, dark);
        w->transform().SetLocalEulerAngles({0, 0, 90});
    }
    Part(game, bike, "Tank", PrimitiveMesh::Box, {0, 0.78f, 0.15f}, {0.36f, 0.34f, 1.1f}, frame);
    Part(game, bike, "Fairing", PrimitiveMesh::Box, {0, 0.82f, 0.72f}, {0.4f, 0.46f, 0.36f}, frame);
    Part(game, bike, "Seat", PrimitiveMesh::Box, {0, 0.86f, -0.45f}, {0.3f, 0.12f, 0.6f}, dark);
    Part(game, bike, "Engine", PrimitiveMesh::Box, {0, 0.45f, 0.05f}, {0.32f, 0.3f, 0.55f},
         {0.45f, 0.46f, 0.48f, 1});
    Part(game, bike, "Rider", PrimitiveMesh::Box, {0, 1.25f, -0.2f}, {0.42f, 0.62f, 0.3f}, suit)
        ->transform()
        .SetLocalEulerAngles({25, 0, 0});
    Part(game, bike, "Helmet", PrimitiveMesh::Sphere, {0, 1.62f, 0.02f}, {0.3f, 0.3f, 0.32f},
         {0.95f, 0.95f, 0.97f, 1});
    Part(game, bike, "Taillight", PrimitiveMesh::Box, {0, 0.9f, -0.78f}, {0.16f, 0.06f, 0.03f},
         {0.6f, 0.05f, 0.05f, 1}, {0.6f, 0.02f, 0.02f, 1});
    return bike;
}

// Drives the demo: the bike weaves through lanes, traffic flows, scenery recycles.
class DemoRide : public Behaviour {
  public:
    LS_COMPONENT(DemoRide)
    std::vector<SceneObject*> segments, cars;
    // Runs parallel to `cars`: entry i is the speed of car i in m/s, so both lists must grow
    // together.
    std::vector<float> carSpeeds;
    // Update uses the bike and the camera without a null check, so both must be set before the
    // first update.
    SceneObject* bike = nullptr;
    SceneObject* camera = nullptr;
    // This and the pointers below stay null when sound or interface is switched off, and Update
    // tests each one.
    AudioSource* engine = nullptr;
    Label* speedLabel = nullptr;
    Label* distanceLabel = nullptr;
    Image* progress = nullptr;
    Image* ring = nullptr;
    float speed = 26;  // m/s
    // Distance ridden in metres, which is also the bike's position along the road.
    float z = 0;

    void Update() override {
        const float dt = time().dt();
        const float t = float(time().time);
        // Swings between 22 and 30 m/s, that is 79 to 108 km/h.
        speed = 26 + 4 * std::sin(t * 0.3f);
        z += speed * dt;
        // Weaves up to 3.7 × 0.9 = 3.33 m either side of the middle lane's centre.
        const float x = std::sin(t * 0.45f) * kLaneWidth * 0.9f;
        // Follows the sideways speed, the derivative of x: 0.45 × 0.9 × 3.7 is about 1.5 m/s at
        // most, and × 12 gives about 18°, inside the clamp of 20. The minus sign leans the bike
        // towards the side it is moving to.
        const float lean = -std::cos(t * 0.45f) * 0.45f * 0.9f * kLaneWidth * 12;
        bike->transform().SetLocalPosition({x, 0, z});
        bike->transform().SetLocalEulerAngles({0, 0, std::clamp(lean, -20.0f, 20.0f)});
        // Trails the bike by 6.8 m and takes only 60% of its sideways movement, so the weaving
        // stays visible on the screen. The yaw below turns it back towards the middle by up to 4°.
        camera->transform().SetLocalPosition({x * 0.6f, 2.7f, z - 6.8f});
        camera->transform().SetLocalEulerAngles({11, -x * 1.2f, 0});
        const float span = kSegmentLength * float(segments.size());
        for (SceneObject* s : segments) {
            Vec3 p = s->transform().localPosition();
            // Jumping by the length of the whole road keeps the 20 m spacing. With 30 segments,
            // one at z = 100 moves to 700 once the bike has passed 140.
            if (p.z < z - 40) s->transform().SetLocalPosition({p.x, p.y, p.z + span});
        }
        for (size_t i = 0; i < cars.size(); ++i) {
            Vec3 p = cars[i]->transform().localPosition();
            p.z += carSpeeds[i] * dt;
            // A car 30 m behind comes back about 230 m ahead in the same lane. Cars do at most 20
            // m/s and the bike at least 22, so the bike keeps catching up with them.
            if (p.z < z - 30) p.z += 260;
            cars[i]->transform().SetLocalPosition(p);
        }
        // Pitch follows speed, from about 1.07 at 22 m/s to 1.2 at 30.
        if (engine) engine->SetPitch(0.7f + speed / 60);
        if (speedLabel)
            speedLabel->text =
                "<size=60><b>" + std::to_string(int(speed * 3.6f)) + "</b></size> km/h";
        if (distanceLabel) distanceLabel->text = std::to_string(int(z)) + " m";
        // The bar fills once per kilometre and starts over: at 2500 m it is half full.
        if (progress) progress->fillAmount = std::fmod(z / 1000, 1.0f);
        // Drains over five seconds and then jumps back to full; one second in, it shows 0.8.
        if (ring) ring->fillAmount = 1 - std::fmod(t / 5, 1.0f);
    }
};

// Builds the widgets and stores in `ride` the ones Update changes. The others keep the values
// given here.
void BuildUi(Game& game, DemoRide& ride) {
    SceneObject* canvas = game.CreateObject("Canvas");
    canvas->AddComponent<UiCanvas>();
    // A null parent puts the rectangle directly on the canvas.
    auto rect = [&](const char* name, SceneObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
        SceneObject* o = game.CreateObject(name, parent ? parent : canvas);
        o->AddComponent<UiRect>([&](UiRect& r) { r.Place(anchor, pos, size); });
        return o;
    };
    SceneObject* title = rect("Title", nullptr, {0, 1}, {250, -40}, {460, 50});
    title->AddComponent<Label>([](Label& l) {
        l.text = "<b>LANESPLIT</b>  <color=#ffd24a>desktop demo</color>";
        l.richText = true;
        l.fontSize = 32;
        l.align = TextAlign::Left;
    });
    SceneObject* coins = rect("Coins", nullptr, {1, 1}, {-150, -42}, {230, 56});
    coins->AddComponent<Image>([](Image& i) {
        i.pictureName = "rounded";
        i.tint = {0, 0, 0, 0.45f};
    });
    rect("Coin", coins, {0, 0.5f}, {30, 0}, {42, 42})->AddComponent<Image>([](Image& i) {
        i.pictureName = "coin";
    });
    rect("Amount", coins, {0, 0.5f}, {135, 0}, {150, 50})->AddComponent<Label>([](Label& l) {
        l.text = "12,450";
        l.bold = true;
        l.fontSize = 30;
        l.align = TextAlign::Left;
    });
    SceneObject* speed = rect("Speed", nullptr, {1, 0}, {-150, 60}, {260, 80});
    ride.speedLabel = speed->AddComponent<Label>([](Label& l) {
        l.richText = true;
        l.fontSize = 26;
        l.align = TextAlign::Right;
    });
    SceneObject* bar = rect("Progress", nullptr, {0, 0}, {190, 40}, {320, 18});
    bar->AddComponent<Image>([](Image& i) {
        i.pictureName = "rounded";
        i.tint = {0, 0, 0, 0.5f};
    });
    // A child of the bar with an inset of 3, so the dark bar shows as a frame around the moving
    // part.
    SceneObject* fill = game.CreateObject("Fill", bar);
    fill->AddComponent<UiRect>([](UiRect& r) { r.Fill(3); });
    ride.progress = fill->AddComponent<Image>([](Image& i) {
        i.pictureName = "rounded";
        i.tint = {0.25f, 0.8f, 1, 1};
        i.fill = FillMethod::Horizontal;
    });
    ride.distanceLabel =
        rect("Distance", nullptr, {0, 0}, {190, 72}, {320, 36})->AddComponent<Label>([](Label& l) {
            l.fontSize = 24;
            l.align = TextAlign::Left;
        });
    SceneObject* timer = rect("Timer", nullptr, {0.5f, 1}, {0, -60}, {80, 80});
    ride.ring = timer->AddComponent<Image>([](Image& i) {
        i.pictureName = "ring";
        i.tint = {1, 0.82f, 0.3f, 1};
        i.fill = FillMethod::Radial;
    });

    SceneObject* pause = rect("PauseButton", nullptr, {1, 1}, {-330, -42}, {120, 56});
    pause->AddComponent<Image>([](Image& i) {
        i.pictureName = "rounded";
        i.tint = {0.95f, 0.35f, 0.2f, 1};
    });
    Button* button = pause->AddComponent<Button>();
    rect("Icon", pause, {0, 0.5f}, {26, 0}, {26, 26})->AddComponent<Image>([](Image& i) {
        i.pictureName = "pause";
    });
    Label* pauseLabel =
        rect("Text", pause, {0.5f, 0.5f}, {14, 0}, {80, 40})->AddComponent<Label>([](Label& l) {
            l.text = "PAUSE";
            l.bold = true;
            l.fontSize = 22;
        });
    // The clock's time scale is the only record of the pause, so there is no flag to keep in step.
    // The label names what the next press does: a press while running sets the scale to 0 and
    // shows GO, the next one sets it to 1 and shows PAUSE. The label must live as long as this
    // listener.
    button->AddListener([&game, pauseLabel] {
        const bool paused = game.clock().timeScale == 0;
        game.SetTimeScale(paused ? 1 : 0);
        pauseLabel->text = paused ? "PAUSE" : "GO";
    });
    SceneObject* shop = rect("ShopButton", nullptr, {1, 1}, {-470, -42}, {120, 56});
    shop->AddComponent<Image>([](Image& i) { i.pictureName = "rounded"; });
    // Not interactable and without a listener, so the interface also shows a button in its
    // disabled state.
    shop->AddComponent<Button>([](Button& b) { b.interactable = false; });
    rect("Text", shop, {0.5f, 0.5f}, {0, 0}, {100, 40})->AddComponent<Label>([](Label& l) {
        l.text = "SHOP";
        l.bold = true;
        l.fontSize = 22;
        l.color = {0.1f, 0.1f, 0.12f, 1};
    });
    SceneObject* volume = rect("Volume", nullptr, {0.5f, 0}, {0, 40}, {260, 30});
    volume->AddComponent<Slider>([](Slider& s) { s.SetValue(0.7f); });
}
}  // namespace

// Synthesizes one second of mono engine hum for looping: six partials of 60 Hz, each weaker in
// proportion to its number, under a 30 Hz pulse. The 1/h weights add up to 2.45 and 0.32 × 2.45 is
// about 0.78, so the samples stay within ±1.
AudioClip MakeEngineClip() {
    AudioClip clip;
    clip.name = "engine";
    clip.sampleRate = 22050;
    clip.samples.resize(size_t(clip.sampleRate));
    const float pi2 = 2 * std::numbers::pi_v<float>;
    // Whole cycles of every partial in one second, so the loop has no seam.
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const float t = float(i) / float(clip.sampleRate);
        // Runs from 0 to 1, so the factor applied below swings the loudness between 0.65 and 1.
        const float firing = 0.5f + 0.5f * std::sin(pi2 * 30 * t);
        float v = 0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(pi2 * 60.0f * float(h) * t + float(h)) / float(h);
        clip.samples[i] = 0.32f * v * (0.65f + 0.35f * firing);
    }
    return clip;
}

// Creates the behaviour before the road and the cars, because they are added to its lists as they
// are made. The bike must exist before the sound, which is attached to it.
void BuildDemoScene(Game& game, const DemoSceneOptions& options) {
    game.CreateObject("Look")->AddComponent<SceneLook>([](SceneLook& look) {
        look.fogStart = 120;
        look.fogEnd = 480;
    });
    SceneObject* sun = game.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({48, -35, 0});
    sun->AddComponent<Light>([](Light& l) {
        l.color = {1, 0.96f, 0.88f, 1};
        l.intensity = 1.1f;
    });
    SceneObject* camera = game.CreateObject("Main Camera");
    camera->AddComponent<Camera>([](Camera& c) {
        c.fieldOfView = 58;
        // Beyond the fog's end at 480, so distant scenery is in the fog before the far plane cuts
        // it off.
        c.farClip = 600;
    });

    // Ground either side of the road, and the road itself in recycled segments.
    Part(game, nullptr, "Ground", PrimitiveMesh::Plane, {0, -0.02f, 1000}, {600, 1, 4000},
         {0.34f, 0.5f, 0.26f, 1});
    auto* ride = game.CreateObject("Demo")->AddComponent<DemoRide>();
    const Color asphalt{0.23f, 0.24f, 0.26f, 1}, paint{0.92f, 0.92f, 0.88f, 1};
    for (int i = 0; i < options.roadSegments; ++i) {
        SceneObject* seg = game.CreateObject("Segment");
        seg->transform().SetLocalPosition({0, 0, i * kSegmentLength});
        ride->segments.push_back(seg);
        // A centre at -0.05 and a thickness of 0.1 put the surface at y = 0, just above the ground
        // at -0.02. The markings reach 0.01, so the layers do not flicker against each other.
        Part(game, seg, "Road", PrimitiveMesh::Box, {0, -0.05f, 0},
             {kRoadWidth, 0.1f, kSegmentLength}, asphalt);
        // Dashes lie on the two lane borders, 1.85 m either side of the middle. At -5 and 5 in
        // segments of 20 m they keep a 10 m rhythm across the joints.
        for (float x : {-kLaneWidth * 0.5f, kLaneWidth * 0.5f})
            for (float z : {-5.0f, 5.0f})
                Part(game, seg, "Dash", PrimitiveMesh::Box, {x, 0.005f, z}, {0.15f, 0.01f, 3},
                     paint);
        for (float side : {-1.0f, 1.0f}) {
            Part(game, seg, "Edge", PrimitiveMesh::Box,
                 {side * (kRoadWidth * 0.5f - 0.35f), 0.005f, 0}, {0.18f, 0.01f, kSegmentLength},
                 paint);
            Part(game, seg, "Rail", PrimitiveMesh::Box,
                 {side * (kRoadWidth * 0.5f + 0.5f), 0.62f, 0}, {0.08f, 0.3f, kSegmentLength},
                 {0.72f, 0.74f, 0.77f, 1});
            Part(game, seg, "Post", PrimitiveMesh::Box,
                 {side * (kRoadWidth * 0.5f + 0.56f), 0.35f, 0}, {0.12f, 0.7f, 0.12f},
                 {0.5f, 0.52f, 0.55f, 1});
            // Remainders of the index stand in for random numbers, so each run looks the same. For
            // i = 3 on the right, 21 % 5 = 1 puts the tree 6.15 + 6 + 1 = 13.15 m from the middle.
            const float treeX = side * (kRoadWidth * 0.5f + 6 + float((i * 7) % 5));
            // The side enters the sum so that a pair differs in height: for i = 1 the left trunk
            // is 3.7 tall and the right one 2.5.
            const float h = 2.5f + float((i * 13 + int(side * 3)) % 4) * 0.6f;
            Part(game, seg, "Trunk", PrimitiveMesh::Cylinder, {treeX, h * 0.5f, 4 * side},
                 {0.35f, h, 0.35f}, {0.38f, 0.26f, 0.16f, 1});
            Part(game, seg, "Crown", PrimitiveMesh::Sphere, {treeX, h + 1.1f, 4 * side},
                 {3.0f, 3.4f, 3.0f}, {0.2f, 0.42f + 0.04f * float(i % 3), 0.18f, 1});
        }
        // Segments 4, 12, 20 and so on, one gantry every 160 m. After recycling the distance stays
        // even only if the number of segments is a multiple of 8, and fewer than five segments
        // have none.
        if (i % 8 == 4) {
            // An overhead sign gantry with a board.
            for (float side : {-1.0f, 1.0f})
                Part(game, seg, "Pillar", PrimitiveMesh::Cylinder,
                     {side * (kRoadWidth * 0.5f + 1), 3.2f, 0}, {0.35f, 6.4f, 0.35f},
                     {0.6f, 0.62f, 0.64f, 1});
            Part(game, seg, "Beam", PrimitiveMesh::Box, {0, 6.2f, 0},
                 {kRoadWidth + 2.5f, 0.35f, 0.35f}, {0.6f, 0.62f, 0.64f, 1});
            Part(game, seg, "Board", PrimitiveMesh::Box, {0, 5.3f, -0.25f}, {6, 1.6f, 0.1f},
                 {0.05f, 0.35f, 0.2f, 1});
            // The text stands 0.1 m in front of the board's face at z = -0.3, on the side the
            // rider comes from; inside the board it would be hidden.
            SceneObject* text = game.CreateObject("Sign", seg);
            text->transform().SetLocalPosition({0, 5.3f, -0.4f});
            text->AddComponent<Text3D>([](Text3D& t) {
                t.text = "CITY  12 km";
                t.characterSize = 0.7f;
            });
        }
    }
    const Color paints[] = {{0.85f, 0.85f, 0.88f, 1}, {0.1f, 0.25f, 0.6f, 1},
                            {0.7f, 0.08f, 0.08f, 1},  {0.12f, 0.12f, 0.13f, 1},
                            {0.95f, 0.75f, 0.1f, 1},  {0.2f, 0.45f, 0.3f, 1}};
    // Cars take the lanes left, middle, right in turn and start 31 m apart, the first at 25 m.
    for (int i = 0; i < options.cars; ++i) {
        SceneObject* car = MakeCar(game, paints[i % 6]);
        const float lane = float(i % 3 - 1) * kLaneWidth;
        car->transform().SetLocalPosition({lane, 0, 25.0f + float(i) * 31});
        ride->cars.push_back(car);
        // Between 14 and 20 m/s: car 1 gets 14 + 5 = 19, car 2 gets 14 + 3 = 17. Staying below the
        // bike's 22 is what makes the recycling in Update work.
        ride->carSpeeds.push_back(14 + float((i * 5) % 7));
    }
    ride->bike = MakeBike(game);
    ride->camera = camera;
    if (options.sound) {
        // Looks for the clip first, so building the scene again reuses the one already added.
        const AudioClip* clip = game.audio().Find("engine");
        if (!clip) clip = game.audio().Add(MakeEngineClip());
        ride->engine = ride->bike->AddComponent<AudioSource>([&](AudioSource& s) {
            s.clip = clip;
            s.loop = true;
            s.playOnWake = true;
            s.SetVolume(0.5f);
        });
    }
    // Needs `ride`, whose label and image pointers it fills in.
    if (options.ui) BuildUi(game, *ride);
}

// The builder keeps its own copy of the options, because it may run after this call has returned.
// The result identifies the scene when loading it.
int RegisterDemoScene(Game& game, DemoSceneOptions options) {
    return game.RegisterScene("Demo", [options](Game& g) { BuildDemoScene(g, options); });
}

}  // namespace ls::desktop
