#pragma once
// Behaviours of the menu scene that carry neither data nor behaviour; the scene keeps them
// so its objects stay as the designer laid them out.
#include "core/behaviour.h"

namespace ls {

class Settings : public Behaviour {
public:
    LS_COMPONENT(Settings)
};

class SettingsLoader : public Behaviour {
public:
    LS_COMPONENT(SettingsLoader)
};

class MusicPlayer : public Behaviour {
public:
    LS_COMPONENT(MusicPlayer)
};

}  // namespace ls
