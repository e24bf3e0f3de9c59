#pragma once
// Where the ride camera looks from, as the view alone: it sits on a node between the camera
// shake and the camera, so the rig that carries the ride's volumes stays where the follow puts
// it. It places the camera for the screen's shape (a tall screen has its own height, distance
// and pitch), rises over a tall vehicle that stands between camera and bike and settles back
// once the view is clear, and widens the field of view with speed, easing back as the bike slows.
#include <vector>

#include "core/behaviour.h"

namespace ls {

class BikeController;
class BoxCollider;
class Camera;
class SceneObject;
class VehicleObjectPooler;

// A camera placement: metres above the road and behind the bike, pitch down in degrees, the
// field of view and the screen shape whose horizontal view narrower screens keep.
struct CameraSpot {
    float height = 4.6f, behind = 13, pitch = 13, fieldOfView = 62, holdAspect = 16.0f / 9;
};

class CameraPlacement : public Behaviour {
public:
    LS_COMPONENT(CameraPlacement)

    CameraSpot rig;        // where the rig and the shake stand (the landscape spot)
    CameraSpot landscape;  // width >= height
    CameraSpot portrait;   // height > width
    float fovWiden = 0;    // degrees added at `fovFullSpeed`
    float fovFromSpeed = 25, fovFullSpeed = 80;  // metres per second
    float fovEase = 1.5f;  // share per second of the gap to the target field of view
    float riseMax = 4;     // metres
    float riseEase = 3;    // share per second
    float riseClearance = 0.4f;  // metres the sight line keeps above a vehicle's roof
    Ref<Camera> camera;

    // Read-outs of the last frame.
    bool tall = false;
    float rise = 0, widen = 0;

    void VisitRefs(RefVisitor& v) override { v(camera); }
    void Start() override;
    void Update() override;
    // The spot for a screen of `width` × `height` pixels.
    const CameraSpot& SpotFor(int width, int height) const;
    // Metres the camera at `eye` must rise so that the line to `target` clears a box (world
    // `min`, `max`) lying between them by `riseClearance`; 0 when it does already.
    float RiseOver(Vec3 eye, Vec3 target, Vec3 min, Vec3 max) const;

private:
    float NeededRise(Vec3 eye, Vec3 target);
    // The box of the pool's `index`th copy, looked up once while that copy lasts.
    const BoxCollider* CarBox(size_t index, const SceneObject& car);
    Ref<BikeController> bike_;  // not a designer reference: looked up, never copied
    Ref<VehicleObjectPooler> pool_;  // the traffic's copies, looked up once
    std::vector<Ref<BoxCollider>> carBoxes_;  // by copy, in the pool's order
};

}  // namespace ls
