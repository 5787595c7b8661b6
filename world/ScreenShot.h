#pragma once
// The developer's capture key: R saves the screen, enlarged by `Resolution`, into the data
// folder as FileLocation + the object's name + the next number + Extension, counting under
// "ScreenShot", with the shutter sound.
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"

class ScreenShot : public tolvan::Component {
public:
    static constexpr std::string_view kScreenShot = "ScreenShot";

    std::string FileLocation;  // a folder prefix inside the data folder
    std::string Name;          // not used: the object's name names the files
    std::string Extension = ".png";
    int Resolution = 1;        // the capture's size factor
    int ScreenNumber = 0;
    tolvan::Ref<tolvan::AudioSource> AudioSource;  // the object's own when not set
    std::shared_ptr<tolvan::AudioClip> ScreenShotSound;

    void Start() override;
    void Update() override;
};
