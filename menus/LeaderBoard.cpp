#include "menus/LeaderBoard.h"

#include <algorithm>

#include "common/Keys.h"
#include "menus/OptionsForAndroid.h"
#include "platform/ui/Format.h"
#include "platform/ui/Utf8.h"

namespace Vrak {

namespace {
void SetText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// Names come from other players: shown as plain text and clipped to the row.
std::string ShownName(const std::string& name) {
    std::u32string cps = utf8::Decode(name);
    if (cps.size() > LeaderBoard::kNameLength) cps.resize(LeaderBoard::kNameLength);
    return utf8::Encode(cps);
}
}  // namespace

int LeaderBoard::NextSubmission(int reputation) {
    // A jump since the last submission is passed on in steps, so progress is never frozen.
    if (!Settings::HasKey(kPrevRep)) {
        Settings::SetInt(kPrevRep, reputation);
        return reputation > 0 ? reputation : 0;
    }
    const int previous = Settings::GetInt(kPrevRep, -1);
    const int submitted = reputation - previous > kLargestStep ? previous + kLargestStep : reputation;
    Settings::SetInt(kPrevRep, submitted);
    return submitted > 0 ? submitted : 0;
}

void LeaderBoard::StartLeaderBoard() {
    if (refreshing_) return;  // one refresh at a time writes the rows
    StartCoroutine(RefreshLeadrBoard());
}

void LeaderBoard::SetRepImage(int b, int rep) {
    if (b < 0 || b >= static_cast<int>(RepImage.size()) || !RepImage[static_cast<size_t>(b)]) return;
    Image& badge = *RepImage[static_cast<size_t>(b)];
    badge.sprite = reps[static_cast<size_t>(OptionsForAndroid::BadgeFor(rep))];
    badge.SetEnabled(true);
}

void LeaderBoard::ClearRepImage(size_t b) {
    if (b >= RepImage.size() || !RepImage[b]) return;
    RepImage[b]->sprite = AlphaUI;
    // Without a transparent picture an image draws a white square: no badge is drawn at all.
    RepImage[b]->SetEnabled(!AlphaUI.empty());
}

Routine LeaderBoard::RefreshLeadrBoard() {
    refreshing_ = true;
    for (size_t i = 0; i < LeaderNames.size(); ++i) {
        SetText(LeaderNames[i], "Loading...");
        if (i < LeaderReps.size()) SetText(LeaderReps[i], "");
        ClearRepImage(i);
    }
    if (!dl) dl = std::make_shared<LeaderboardService>();
    totalScore = NextSubmission(Keys::Get(Keys::kReputation));
    playerName = Keys::Get(Keys::kPlayerName);
    if (totalScore > 0) dl->AddScore(playerName, totalScore);

    dl->LoadScores();
    const float deadline = Time::realtimeSinceStartup() + TimeToWait;
    // A named awaiter: this compiler mishandles captured temporaries inside a co_await expression.
    WaitAwaiter answered = WaitUntil([service = dl, deadline] {
        return service->state() != LeaderboardService::LoadState::Loading || Time::realtimeSinceStartup() >= deadline;
    });
    co_await answered;
    std::vector<LeaderboardEntry> entries;
    if (dl->state() == LeaderboardService::LoadState::Loaded) entries = dl->ToListHighToLow();
    LeadersCount = static_cast<int>(entries.size());

    if (entries.empty()) {
        // Said once, on the first row, and only what is known: a board that answered with no
        // one on it is empty, not unreachable (the Part shows the connection notice for both).
        const bool answered = dl->state() == LeaderboardService::LoadState::Loaded;
        for (size_t i = 0; i < LeaderNames.size(); ++i) {
            SetText(LeaderNames[i], i > 0 ? "" : answered ? kEmptyBoardText : kNoConnectionText);
            if (i < LeaderReps.size()) SetText(LeaderReps[i], "");
            ClearRepImage(i);
        }
    } else {
        for (size_t i = 0; i < LeaderNames.size(); ++i) {
            if (i < entries.size()) {
                if (LeaderNames[i]) {
                    LeaderNames[i]->supportRichText = false;
                    LeaderNames[i]->text = ShownName(entries[i].Name);
                }
                if (i < LeaderReps.size())
                    SetText(LeaderReps[i], FormatN0(entries[i].Score, NumberCulture::Device()) + "R");
                SetRepImage(static_cast<int>(i), entries[i].Score);
            } else {
                // A row past the last entry names no one and shows no score.
                SetText(LeaderNames[i], "- - -");
                if (i < LeaderReps.size()) SetText(LeaderReps[i], "");
                ClearRepImage(i);
            }
        }
    }
    refreshing_ = false;
}

}  // namespace Vrak
