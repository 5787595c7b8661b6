#pragma once
// The part the menu's two room-list windows share: rows of the lobby's rooms, the notice
// that there are none, and the checked join of a row.
#include <optional>
#include <string>
#include <vector>

#include "platform/net/NetworkBehaviour.h"
#include "platform/ui/Text.h"

class RoomList : public tolvan::NetworkBehaviour {
public:
    std::vector<tolvan::Ref<tolvan::Text>> RoomName;             // the text of each row
    std::vector<tolvan::Ref<tolvan::SceneObject>> RoomObject;    // the row objects, one per text
    tolvan::Ref<tolvan::SceneObject> NoRoomtext;                 // "no room" notice
    tolvan::Ref<tolvan::SceneObject> RoomUI;                     // the window

    // Redraws the rows from the client's current room list.
    void ShowAndRefreshList();

    // The room a row showed when the list was drawn, if nothing drawn since.
    std::optional<std::string> ShownRoom(int row) const;

protected:
    // Joins the room row `i` showed, when it is still listed, open, visible and has room;
    // otherwise redraws the list. The joined room's name, or none.
    std::optional<std::string> JoinRow(int i);
    virtual void LogRoomCount(size_t) {}
    virtual std::string RowText(const tolvan::RoomInfo& room) const;  // the menu's: name, blanks, count, " Drivers"

private:
    std::vector<std::string> shown_;  // the room of each row as drawn
};
