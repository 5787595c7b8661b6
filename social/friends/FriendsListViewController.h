/*
 * Holds the window's paging state beside its listener bookkeeping. OnEnable attaches and loads,
 * OnDisable detaches, and in between loads move UsersLoaded over UsersKeys.
 */
#pragma once
// The friends window: five tabs over one recycled list of friend rows, paged from the
// backend; answers of an older load are dropped by their request id.
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/BackendClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/MethodTable.h"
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
    // How many further rows a scroll past either end asks for.
    int AutoLoadCount = 3;
    // Keys of the rows loaded so far, without duplicates; it keeps those scrolled out of view.
    std::vector<std::string> UsersKeys;
    // Index just past the bottom row, not a total: it falls when rows are filled at the top.
    int UsersLoaded = 0;
    int CurrentRequestID = 0;
    int PendingCount = 0;
    FriendsTabState CurrentTabState = FriendsTabState::Friend;
    // Set by the first OnDisable and not cleared here.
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
    void AddListeners();
    void RemoveListeners();
    void OnPendingCountUpdated(const tolvan::backend::ChildEvent& event);
    void OnPendingCountDecreased(const tolvan::backend::ChildEvent& event);

    // Makes AutoLoadContent reachable by name through the method table.
    static void BindMethods(tolvan::MethodTable<FriendsListViewController>& t) {
        t.Bind("AutoLoadContent", &FriendsListViewController::AutoLoadContent);
    }

private:
    // Record what was really attached, since AddListeners can stop early.
    bool newMessageAttached_ = false;
    bool badgeAttached_ = false;
    std::weak_ptr<tolvan::backend::BackendClient> pendingClient_;
    // Zero means not attached.
    tolvan::backend::ListenerId pendingAdded_ = 0;
    tolvan::backend::ListenerId pendingRemoved_ = 0;
};

}  // namespace Corvin
