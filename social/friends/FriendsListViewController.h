#pragma once
// The friends window: five tabs over one recycled list of friend rows, paged from the
// backend; answers of an older load are dropped by their request id.
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "social/friends/CorvinRecords.h"

namespace tolvan {
class InputField;
}

namespace Corvin {

class FriendsScrollView;
class NavigationBarView;

class FriendsListViewController : public tolvan::Component {
public:
    tolvan::Ref<FriendsScrollView> ScrollView;
    tolvan::Ref<NavigationBarView> NavigationBar;
    tolvan::Ref<tolvan::InputField> SearchInput;
    tolvan::Ref<tolvan::SceneObject> LoadingUI;
    int AutoLoadCount = 3;
    std::vector<std::string> UsersKeys;
    int UsersLoaded = 0;
    int CurrentRequestID = 0;
    int PendingCount = 0;
    FriendsTabState CurrentTabState = FriendsTabState::Friend;
    bool WasHiden = false;
    tolvan::backend::DatabaseReference DRPendingFriends;

    void OnEnable() override;
    void OnDisable() override;
    void ResetLoader();
    void AutoLoadContent(bool forward);
    void LoadContent(int startIndex, int endIndex, bool forward);
    void OnUsersLoaded(const GetFriendsCallback& result);
    void AddUserKey(const std::string& key);
    void OnSearch();
    void UpdateBadgeCount();
    void OnRequestCountUpdated(const OnBadgeUpdatedCallback& counts);
    void OnNewMessageRecived(const OnNewMessageRecivedCallback& message);
    NavigationBarView* GetNavigationBarController() const;
};

}  // namespace Corvin
