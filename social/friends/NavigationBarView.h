#pragma once
// The friends window's tab bar: switches and colours the tabs, shows the four count badges.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Color.h"
#include "social/friends/CorvinRecords.h"

namespace tolvan {
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace tolvan

namespace Corvin {

class FriendsListViewController;

class NavigationBarView : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Image> FriendBack, MessagingBack, RequestBack, PendingBack, SearchBack;
    tolvan::Ref<tolvan::Image> SearchIcon;
    tolvan::Ref<tolvan::InputField> SearchInput;
    tolvan::Ref<tolvan::SceneObject> SearchPanel;
    tolvan::Ref<tolvan::RectTransform> ScrollViewRect;
    float DefaultScrollHeight = 0;
    tolvan::Color ActiveColor{1, 1, 1, 1};
    tolvan::Color DefaultColor{0.6f, 0.6f, 0.6f, 1};
    tolvan::Ref<FriendsListViewController> UserLoader;
    tolvan::Ref<tolvan::Text> FriendsCountLabel, MessangingCountLabel, RequestCountLabel, PendingCountLabel;

    void Start() override { Init(); }
    void Init();
    void OnFriends();
    void OnRequest();
    void OnPending();
    void OnSearch();
    void OnMessanger();
    void UpdateFriendsCount(int count);
    void UpdateRequestCount(int count);
    void UpdatePendingCount(int count);
    void UpdateMessageCount(int count);
    FriendsListViewController* GetUsersDataLoader() const;

private:
    // Sets the tab and brings the bar to its default look with that tab's button lit.
    void Select(FriendsTabState tab, const tolvan::Ref<tolvan::Image>& back);
    void Reload();
    void PlaceListBelowBar();
    void ShowCount(const tolvan::Ref<tolvan::Text>& label, int count, bool onEveryTab);
};

}  // namespace Corvin
