/*
 * Joins the chosen row's room without loading a scene, and logs the room count at each redraw.
 */
#include "online/ShowAndJoinRoomFreeRoam.h"

#include "platform/core/Log.h"

void ShowAndJoinRoomFreeRoam::JoinARace(int i) { JoinRow(i); }

void ShowAndJoinRoomFreeRoam::LogRoomCount(size_t count) { tolvan::Log::Infof("####Room availables: {}", count); }
