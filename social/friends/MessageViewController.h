#pragma once
// A chat bubble: one message, coloured by sender, sized to its text, with links and the
// sender's avatar. Rows are recycled, so the template's geometry is restored before each fill.
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"
#include "social/friends/CorvinRecords.h"

namespace tolvan {
class Image;
class RectTransform;
class Text;
}  // namespace tolvan

namespace Pellum {
class OpenHyperlinks;
}

namespace Corvin {

class FriendsAvatarViewController;

class MessageViewController : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Image> BubleImage;
    tolvan::Ref<tolvan::Text> BodyText;
    tolvan::Ref<tolvan::Text> UserNameText, DateText;
    tolvan::Ref<tolvan::RectTransform> TextRect, BubleRect, MainRect, ProfileRect;
    float StartBubbleWidth = 0;
    float BubleYPosition = 0;
    tolvan::Color UserBubbleColor{0.93f, 0.93f, 0.95f, 1};
    tolvan::Color MyBubbleColor{0.55f, 0.8f, 1, 1};
    tolvan::Ref<FriendsAvatarViewController> AvatarView;
    tolvan::Ref<Pellum::OpenHyperlinks> LinksChecker;
    Message CurrentMessage;
    tolvan::Vec2 TextOffsetMin, BubbleOffsetMin, BubbleOffsetMax;

    // A row saved by its builder keeps that geometry: one filled before it first woke must
    // not take its filled size for the template's.
    void Awake() override {
        if (!saved_) SaveResetValue();
    }
    void SaveResetValue();
    void ResetRects();
    void LoadMedia(const Message& message);
    void LoadText();
    void LoadGraphics();
    bool isMine() const;
    void UpdateUIRect();
    void GetProfileImage();

private:
    bool saved_ = false;
};

}  // namespace Corvin
