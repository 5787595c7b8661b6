#pragma once
// The reputation leaderboard of the menu; the options switch it on for an online visit.
// A refresh submits the player's reputation, then loads and lists the top players.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/services/Leaderboard.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Vrak {

class LeaderBoard : public Component {
public:
    std::vector<Ref<Text>> LeaderNames;
    std::vector<Ref<Text>> LeaderReps;
    std::shared_ptr<LeaderboardService> dl;
    int totalScore = 0;
    std::string playerName;
    int LeadersCount = 0;
    float TimeToWait = 2;  // the longest wait for each answer of the service
    std::array<Sprite, 9> reps;
    std::vector<Ref<Image>> RepImage;
    Sprite AlphaUI;

    static constexpr const char* kPrevRep = "Pr3vR3p";
    static constexpr int kLargestStep = 4999;   // the most one refresh may add to the submitted score
    static constexpr size_t kNameLength = 20;   // code points shown of a listed name
    static constexpr const char* kNoConnectionText = "Unable to connect. Please refresh.";
    static constexpr const char* kEmptyBoardText = "No drivers on the board yet.";

    void OnDisable() override { refreshing_ = false; }  // a stopped refresh must not block the next
    void StartLeaderBoard();
    void SetRepImage(int b, int rep);
    void ClearRepImage(size_t b);  // row b without a badge
    // The score a refresh submits at this reputation (0: none), storing what it submits.
    static int NextSubmission(int reputation);
    bool Refreshing() const { return refreshing_; }

    static void BindMethods(MethodTable<LeaderBoard>& t) { t.Bind("StartLeaderBoard", &LeaderBoard::StartLeaderBoard); }

private:
    Routine RefreshLeadrBoard();
    bool refreshing_ = false;
};

}  // namespace Vrak
