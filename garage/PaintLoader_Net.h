#pragma once
// On every drivable car: the paint stored in the garage's paint shop (body colour,
// specular colour, "_Blur", livery, glass colour and decal, wheel colour, neon and tyre
// smoke). Offline it paints the car at spawn; in a special event it draws a random paint
// job; online the car's owner sends its paint to the room and every client paints its
// copy of the car from what the owner sent. Paint goes on each renderer's own copies of
// its materials, so the model's shared materials stay as they are.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "garage/NeonPulse.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkView.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"

class LoadNeon;

class PaintLoader_Net : public tolvan::Component {
public:
    using TextureList = std::vector<std::shared_ptr<tolvan::Texture>>;

    int CarNumber = 0;
    std::string CarName;
    tolvan::Ref<tolvan::NetworkView> view;
    bool IsMultiplayer = false;
    bool IsSpecialEvent = false;
    bool mobile = false;               // set at start: the painted livery is read from the device's pictures
    std::string NeonShader = "Neon";   // of the projector's material when the model gives it none
    std::vector<tolvan::Ref<tolvan::MeshRenderer>> BodyParts;
    std::vector<int> BodyIndex;
    tolvan::Ref<tolvan::MeshRenderer> GlassPart;
    int GlassIndex = 0;
    std::vector<tolvan::Ref<tolvan::MeshRenderer>> WheelParts;
    int Wheelindex = 0;
    tolvan::Ref<tolvan::SceneObject> projector;  // the neon glow under the car
    std::shared_ptr<tolvan::Texture> rustyColor;
    TextureList BodyLivery;
    int BodyLiveryIndex = 0;  // the owner's stored paint, read as it is sent
    std::vector<tolvan::Color> BodyColors;
    int BodyColorIndex = 0;
    int SpecularColorIndex = 0;
    float OpacityValue = 0;

    // Delays before a received message paints, seconds.
    static constexpr float kBodyDelay = 0.5f, kGlassDelay = 0.3f, kWheelDelay = 0.2f, kNeonDelay = 0.1f, kSmokeDelay = 0.1f;
    static constexpr float kMaxBlur = 10.0f;
    static constexpr float kMaxPulseSpeed = 5.0f;
    static constexpr int kSmokeColours = 9;

    // ---- The painted livery's transfer to the room.
    struct TransmissionData {
        explicit TransmissionData(tolvan::Bytes buffer) : data(std::move(buffer)) {}
        int curDataIndex = 0;
        tolvan::Bytes data;
        double lastActivity = 0;  // unscaled seconds of the header or the last chunk
    };
    static constexpr int defaultBufferSize = 1024;
    // The PNG of a 1024 x 1024 picture, with room to spare; nothing larger is announced.
    static constexpr int kMaxLiveryBytes = 4 * 1024 * 1024 + 512 * 1024;
    static constexpr int kMaxLiverySide = 1024;
    static constexpr float kTransferTimeout = 30.0f;  // seconds without a chunk

    tolvan::Bytes _bites;
    tolvan::Bytes _ReceivedBites;
    std::shared_ptr<tolvan::Texture2D> TextureToSend;
    std::shared_ptr<tolvan::Texture> TextureReceived;
    std::vector<tolvan::Color> GlassColor;
    int GlassColorIndex = 0;
    TextureList GlassLivery;
    int GlassLiveryIndex = 0;
    int WheelColorIndex = 0;
    int neonIndex = 0;
    int shapeIndex = 0;
    TextureList NeonTXT;
    std::shared_ptr<tolvan::Texture> NeonFallOff;
    tolvan::Ref<tolvan::SceneObject> Shadow;
    float PulseSpeed = 0;  // the neon's pulse in force on this car
    tolvan::Ref<LoadNeon> neonLoader;
    int SendedChunk = 0;
    std::map<int, TransmissionData> clientTransmissionData;
    std::vector<int> serverTransmissionIds;
    float Nintensity = 1;
    tolvan::Color pulseColor = tolvan::Color::white();
    int SmokeColor = 0;  // the tyre smoke colour in force

    PaintLoader_Net();
    void Start() override;
    void Update() override;
    // The owner's sending sequence online.
    tolvan::Routine LoadAndStart();

    tolvan::Routine LoadBytesFromAndroid(int slot);
    tolvan::Routine SendBytesToClientsRoutine(int transmissionId, tolvan::Bytes data);
    // Checked: from the car's owner, for this car's view, a size from 1 byte to the largest
    // picture; a new header replaces a transfer left open.
    void RpcPrepareToReceiveBytes(int transmissionId, int expectedSize, const tolvan::MessageInfo& info);
    void ReceiveAndManageCustomLivery(int transmissionId, tolvan::Bytes recBuffer, const tolvan::MessageInfo& info);

    // The owner's paint as it arrives from the room. A message from anyone else is ignored;
    // an index that picks no entry of its palette or list leaves that property as it is.
    void UpdateBody(int Livery, int Color, int Highlight, float Opac, const tolvan::MessageInfo& info);
    void UpdateGlass(int gla, int livery, const tolvan::MessageInfo& info);
    void UpdateWheel(int col, const tolvan::MessageInfo& info);
    void UpdateNeon(int neo, float pulse, int sha, const tolvan::MessageInfo& info);
    void UpdateSmoke(int smo, const tolvan::MessageInfo& info);

    // At once, on this client only.
    void UpdateBodySE(int Livery, int Color, int Highlight, float Opac);
    void UpdateGlassSE(int gla, int livery);
    void UpdateWheelSE(int col);
    void UpdateNeonSE(int neo, float pulse, int sha);
    void UpdateSmokeSE(int smo);

    const std::vector<tolvan::Color>& NeonPalette() const;
    bool neonPulsing() const { return static_cast<bool>(pulseRoutine_) && PulseSpeed > 0; }
    std::shared_ptr<tolvan::Material> neonMaterial() const { return neonMaterial_; }

    static void BindMethods(tolvan::MethodTable<PaintLoader_Net>& t) {
        t.BindRemote("UpdateBody", &PaintLoader_Net::UpdateBody);
        t.BindRemote("UpdateGlass", &PaintLoader_Net::UpdateGlass);
        t.BindRemote("UpdateWheel", &PaintLoader_Net::UpdateWheel);
        t.BindRemote("UpdateNeon", &PaintLoader_Net::UpdateNeon);
        t.BindRemote("UpdateSmoke", &PaintLoader_Net::UpdateSmoke);
        t.BindRemote("RpcPrepareToReceiveBytes", &PaintLoader_Net::RpcPrepareToReceiveBytes);
        t.BindRemote("ReceiveAndManageCustomLivery", &PaintLoader_Net::ReceiveAndManageCustomLivery);
    }

private:
    enum class Livery { Keep, Clear, Rust, Preset };
    bool FromOwner(const char* message, const tolvan::MessageInfo& info);
    tolvan::Routine After(float seconds, std::function<void()> paint);
    void PaintStored();
    int StoredBodyColour() const;
    void SpecialEventPaint();
    // False, with a log line, when an index picks nothing.
    bool Check(const char* what, size_t size, int index);
    void Body(int livery, int colour, int highlight, float blur, bool randomLivery);
    void ApplyNeon(int colour, float speed, int shape);
    std::shared_ptr<tolvan::Material> PieceMaterial(tolvan::MeshRenderer& r, int index);

    std::shared_ptr<tolvan::Material> neonMaterial_;
    tolvan::RoutineHandle pulseRoutine_;
};
