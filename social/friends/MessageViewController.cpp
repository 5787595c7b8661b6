#include "social/friends/MessageViewController.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "social/friends/FriendsAvatarViewController.h"
#include "social/profile/OpenHyperlinks.h"
#include "social/profile/PellumManager.h"
#include "social/profile/ProfileController.h"

namespace Corvin {

using tolvan::Vec2;

void MessageViewController::SaveResetValue() {
    if (TextRect) TextOffsetMin = TextRect->offsetMin();
    if (BubleRect) {
        BubbleOffsetMin = BubleRect->offsetMin();
        BubbleOffsetMax = BubleRect->offsetMax();
    }
    saved_ = TextRect && BubleRect;
}

void MessageViewController::ResetRects() {
    if (TextRect) TextRect->SetOffsets(TextOffsetMin, TextRect->offsetMax());
    if (BubleRect) BubleRect->SetOffsets(BubbleOffsetMin, BubbleOffsetMax);
}

void MessageViewController::LoadMedia(const Message& message) {
    ResetRects();
    CurrentMessage = message;
    LoadText();
    LoadGraphics();
    UpdateUIRect();
    GetProfileImage();
}

void MessageViewController::LoadText() {
    // The body is a peer's text in a markup label: escaped first, so only the links made
    // here are links. Name and date labels take no markup at all.
    if (BodyText) BodyText->text = tolvan::EscapeRichText(CurrentMessage.BodyTXT);
    if (UserNameText) UserNameText->text = CurrentMessage.FullName;
    if (DateText) DateText->text = CurrentMessage.DateCreated;
    if (LinksChecker) LinksChecker->CheckLinks();
}

void MessageViewController::LoadGraphics() {
    if (BubleImage) BubleImage->color = isMine() ? MyBubbleColor : UserBubbleColor;
}

bool MessageViewController::isMine() const {
    // Read without the logged-in check of PROFILE_CONTROLLER: a row filled while the
    // log-out is on its way colours the bubble as a partner's and logs nothing.
    auto manager = Pellum::PellumManager::Instance();
    Pellum::ProfileController* profile = manager ? manager->ProfileController.get() : nullptr;
    return profile && !CurrentMessage.UserID.empty() && profile->IsMine(CurrentMessage.UserID);
}

void MessageViewController::UpdateUIRect() {
    if (!BodyText || !TextRect || !BubleRect) return;
    const float areaWidth = TextRect->rect().width;
    const float width = std::min(BodyText->preferredWidth(), areaWidth);
    // Every line beyond the first makes the text area, and so the bubble, taller.
    Vec2 textMin = TextRect->offsetMin();
    textMin.y -= BodyText->preferredHeight() - static_cast<float>(BodyText->fontSize);
    TextRect->SetOffsets(textMin, TextRect->offsetMax());
    const float textHeight = TextRect->rect().height;
    Vec2 bubbleMin = BubleRect->offsetMin(), bubbleMax = BubleRect->offsetMax();
    bubbleMin.y -= textHeight;
    bubbleMax.x = width + bubbleMax.x - StartBubbleWidth;
    BubleRect->SetOffsets(bubbleMin, bubbleMax);
    if (MainRect) {
        const float avatarHeight = ProfileRect ? ProfileRect->rect().height : 0;
        MainRect->sizeDelta = {MainRect->rect().width, BubleRect->rect().height * 0.5f + avatarHeight};
    }
    BubleRect->anchoredPosition = {BubleRect->anchoredPosition.x, BubleYPosition};
}

void MessageViewController::GetProfileImage() {
    if (AvatarView) AvatarView->LoadAvatar(CurrentMessage.UserID);
}

}  // namespace Corvin
