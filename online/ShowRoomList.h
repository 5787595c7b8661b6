#pragma once
// The developer lobby, drawn on the developer GUI: connect (with the failure screen and a
// retry), the player's nickname, create or join a room by name, join a random room, and the
// list of the lobby's rooms with a Join button each; failures show as a line that clears
// itself 4 s later. A room made here holds 10 players and leads to the test ground.
#include <string>
#include <string_view>

#include "online/RoomList.h"
#include "platform/ui/DevGui.h"

class ShowRoomList : public RoomList, public tolvan::DevGuiClient {
public:
    std::optional<tolvan::DevGuiStyle> Skin;     // used for the GUI when set
    tolvan::Vec2 WidthAndHeight{600, 400};       // the lobby box
    std::string roomName = "myRoom";
    tolvan::Vec2 scrollPos{0, 0};
    bool connectFailed = false;
    double timeToClearDialog = 0;
    static std::string SceneNameGame;            // loaded after creating a room

    static constexpr std::string_view kLobbyScene = "Dev_Lobby";
    static constexpr int kRoomLimit = 10;

    const std::string& ErrorDialog() const { return errorDialog; }
    void SetErrorDialog(std::string value);  // a line that is not empty clears 4 s from now

    void Awake() override;
    void Update() override;
    void OnGUI(tolvan::DevGui& gui) override;

    void OnConnectedToMaster() override;
    void OnConnectFailed(tolvan::DisconnectCause cause) override;
    void OnCreateRoomFailed(int code, const std::string& message) override;
    void OnJoinRoomFailed(int code, const std::string& message) override;
    void OnJoinRandomFailed(int code, const std::string& message) override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnDisconnected(tolvan::DisconnectCause cause) override;

protected:
    std::string RowText(const tolvan::RoomInfo& room) const override;

private:
    tolvan::NetClient& Net() const;
    double Now() const;
    std::string errorDialog;
};
