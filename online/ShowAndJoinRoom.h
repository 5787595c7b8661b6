#pragma once
// The main menu's room list: connects to the room service and waits in its lobby, lists
// the open rooms, and joins the room of a chosen row, after which the room's scene loads.
#include <string>

#include "online/RoomList.h"
#include "platform/engine/Ref.h"

namespace Vrak {
class MenuManager;
}

class ShowAndJoinRoom : public RoomList {
public:
    tolvan::Ref<Vrak::MenuManager> manager;  // the menu whose loading state and network load open the room's scene

    void Start() override;

    // Joins the room of row `i` and loads the scene its name leads to.
    void JoinARace(int i);

    void OnConnectedToMaster() override;
    void OnConnectFailed(tolvan::DisconnectCause cause) override;
    void OnDisconnected(tolvan::DisconnectCause cause) override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnJoinRandomFailed(int code, const std::string& message) override;

    static void BindMethods(tolvan::MethodTable<ShowAndJoinRoom>& t) {
        t.Bind("ShowAndRefreshList", &ShowAndJoinRoom::ShowAndRefreshList);
        t.Bind("JoinARace", &ShowAndJoinRoom::JoinARace);
    }

private:
    void StartARoom(const std::string& scene);
};
