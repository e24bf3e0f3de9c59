#pragma once
// A promotion banner on screen: shows banner `bannerID` of the main or back-screen set on the
// image widget of its object, follows every refresh of the set, and opens the promoted app's
// link when its button (bound to FncBtnPress) is pressed.
#include <cstdint>

#include "core/behaviour.h"
#include "core/ref.h"
#include "core/ui.h"

namespace ls {

class VUM_Handler : public Behaviour {
public:
    LS_COMPONENT(VUM_Handler)

    int32_t bannerID = 0;
    bool backscreen_ad = false;
    bool textureSet = false;
    double LastUpdated = 0;
    Ref<Image> TextureVum;

    void Wake() override;
    void Start() override;
    void Update() override;
    void FncBtnPress();

private:
    void LoadTexture();
    bool SetReady() const;
    double SetReadyTime() const;
};

}  // namespace ls
