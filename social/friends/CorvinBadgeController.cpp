/*
 * Keeps a badge showing a friends count, a message count or their total. Start subscribes to the
 * friends manager's count updates and the profile manager's log-out, hides the badge, and asks for
 * the current counts when a user is already logged in. Pushed updates and that first answer both
 * end in OnBadgeUpdated, while OnLogOut blanks the badge until counts arrive again.
 */
#include "social/friends/CorvinBadgeController.h"

#include <string>

#include "platform/ui/Text.h"
#include "social/friends/CorvinManager.h"
#include "social/profile/PellumManager.h"

namespace Corvin {

namespace {
const std::string kBadgeHandler = "OnBadgeUpdated";
const std::string kLogOutHandler = "OnLogOut";
}  // namespace

void CorvinBadgeController::Start() {
    // The handlers hold this Ref and test it before use, so a count that arrives after the
    // component is gone is dropped.
    tolvan::Ref<CorvinBadgeController> self(this);
    if (CorvinManager* m = CorvinManager::Instance().get())
        m->AddOnBadgeCountUpdatedAction(this, kBadgeHandler, [self](const OnBadgeUpdatedCallback& counts) {
            if (self) self->OnBadgeUpdated(counts);
        });
    if (Pellum::PellumManager* p = Pellum::PellumManager::Instance().get())
        p->AddOnLogOutAction(this, kLogOutHandler, [self](const Pellum::CallbackLogOut&) {
            if (self) self->OnLogOut();
        });
    if (BadgeObject) BadgeObject->SetActive(false);
    // A menu built after the log-in would otherwise stay blank until the next change.
    if (Pellum::PellumManager* p = Pellum::PellumManager::Instance().get(); p && p->IsUserLogined())
        if (CorvinManager* m = CorvinManager::Instance().get())
            m->GetBadgeCount([self](const OnBadgeUpdatedCallback& counts) {
                if (self) self->OnBadgeUpdated(counts);
            });
}

void CorvinBadgeController::OnDestroy() {
    CorvinManager* m = CorvinManager::instance.get();
    Pellum::PellumManager* p = Pellum::PellumManager::instance.get();
    if (!m || !p) return;
    m->RemoveOnBadgeCountUpdatedAction(this, kBadgeHandler);
    p->RemoveOnLogOutAction(this, kLogOutHandler);
}

void CorvinBadgeController::OnBadgeUpdated(const OnBadgeUpdatedCallback& counts) {
    int count = counts.AllCount;
    if (Type == BadgeType::Friends) count = counts.FriendsCount;
    else if (Type == BadgeType::Message) count = counts.MessagesCount;
    // At 0 the label keeps its old text and the object is switched off: going from 3 to 0 leaves
    // "3" in the label, and the next positive count overwrites it.
    if (count > 0 && BadgeLabel) BadgeLabel->text = std::to_string(count);
    if (BadgeObject) BadgeObject->SetActive(count > 0);
}

void CorvinBadgeController::OnLogOut() {
    if (BadgeObject) BadgeObject->SetActive(false);
    if (BadgeLabel) BadgeLabel->text = "";
}

}  // namespace Corvin
