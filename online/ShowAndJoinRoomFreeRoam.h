#pragma once
// A room list of the free-roam scenes: the same rows, and a row only joins its room.
#include "online/RoomList.h"

class ShowAndJoinRoomFreeRoam : public RoomList {
public:
    void JoinARace(int i);

    static void BindMethods(tolvan::MethodTable<ShowAndJoinRoomFreeRoam>& t) {
        t.Bind("ShowAndRefreshList", &ShowAndJoinRoomFreeRoam::ShowAndRefreshList);
        t.Bind("JoinARace", &ShowAndJoinRoomFreeRoam::JoinARace);
    }

protected:
    void LogRoomCount(size_t count) override;
};
