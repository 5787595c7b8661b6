/*
 * Draws the client's lobby rooms into a fixed set of row objects and joins the room behind a
 * chosen row. Each redraw records in shown_ which room name every row displays. A join goes back
 * through that record to the client's current list, so an index is never applied to a list that
 * has changed since the drawing.
 */
#include "online/RoomList.h"

#include "online/RoomNames.h"
#include "platform/core/Log.h"
#include "platform/net/Network.h"

using namespace tolvan;

void RoomList::ShowAndRefreshList() {
    const std::vector<RoomInfo> rooms = NetworkSystem::ClientOf(gameObject().world()).RoomList();
    LogRoomCount(rooms.size());
    const size_t rows = RoomName.size();
    for (size_t k = 0; k < rows && k < RoomObject.size(); ++k)
        if (RoomObject[k]) RoomObject[k]->SetActive(false);
    // Emptied before the early return below, so a row with no room in this drawing yields no name.
    shown_.assign(rows, std::string());
    if (rooms.empty()) {
        if (NoRoomtext) NoRoomtext->SetActive(true);
        return;
    }
    if (NoRoomtext) NoRoomtext->SetActive(false);
    for (size_t k = 0; k < rooms.size() && k < rows; ++k) {
        // A row without an object uses up its room: that room is not moved to the next row.
        if (k >= RoomObject.size() || !RoomObject[k]) continue;
        if (RoomName[k]) RoomName[k]->text = RowText(rooms[k]);
        RoomObject[k]->SetActive(true);
        shown_[k] = rooms[k].Name();
    }
}

std::string RoomList::RowText(const RoomInfo& room) const { return RoomNames::RowText(room); }

std::optional<std::string> RoomList::ShownRoom(int row) const {
    if (row < 0 || row >= static_cast<int>(shown_.size()) || shown_[row].empty()) return std::nullopt;
    return shown_[row];
}

std::optional<std::string> RoomList::JoinRow(int i) {
    NetClient& client = NetworkSystem::ClientOf(gameObject().world());
    // The row is joined by the name it shows: the list may have changed under it since.
    const auto shown = ShownRoom(i);
    const RoomInfo* room = nullptr;
    if (shown)
        for (const RoomInfo& r : client.RoomList())
            if (r.Name() == *shown) room = &r;
    // A maximum of 0 means no limit; with a maximum of 4, the fourth player makes the room full.
    const bool full = room && room->MaxPlayers() > 0 && room->PlayerCount() >= room->MaxPlayers();
    if (!room || !room->IsOpen() || !room->IsVisible() || full) {
        Log::Infof("Room of row {} is gone, closed or full: the list is redrawn", i);
        ShowAndRefreshList();
        return std::nullopt;
    }
    const std::string name = room->Name();
    // This only requests the join, so the returned name does not yet mean the room was entered.
    client.JoinRoom(name);
    if (RoomUI) RoomUI->SetActive(false);
    return name;
}
