/*
 * Builds the menu's jackpot, special-event and leaderboard windows under the menu canvas and wires
 * them to the components that run them. BuildProgressionPanels finds the canvas and hands the
 * first two builders their sections of the menu description; ReadList falls back to defaults where
 * a list is missing. The three windows start hidden. The jackpot and event components sit on the
 * hub object, apart from the windows they show, while the leaderboard's sits on its own window and
 * starts disabled.
 */
#include "scenes/ProgressionPanels.h"

#include <functional>
#include <string>

#include "menus/JackPot.h"
#include "menus/LeaderBoard.h"
#include "menus/MenuManager.h"
#include "menus/OptionsForAndroid.h"
#include "menus/EventInvitation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"

namespace tolvan::scenes {
namespace {

using Json = nlohmann::json;
using Vrak::MenuManager;

const Color kPanel = UiPanel(0.94f);

// The fallback counts only when the key is missing or holds no array; an empty array gives an
// empty list. Elements of the wrong type are dropped silently: for int, [500, "x", 2.5, 1000]
// gives 500 and 1000. The contains test must come first, since [] on a const object needs the key
// to exist. Types other than int take the string branch.
template <typename T>
std::vector<T> ReadList(const Json& j, const char* key, std::vector<T> fallback) {
    if (!j.contains(key) || !j[key].is_array()) return fallback;
    std::vector<T> out;
    for (const Json& e : j[key]) {
        if constexpr (std::is_same_v<T, int>) {
            if (e.is_number_integer()) out.push_back(e.get<int>());
        } else {
            if (e.is_string()) out.push_back(e.get<std::string>());
        }
    }
    return out;
}

void BuildJackpot(SceneObject& canvas, SceneObject& hubObject, const Json& data) {
    auto& pot = hubObject.AddComponent<Vrak::JackPot>();
    pot.Rewards = ReadList<int>(data, "rewards", {500, 1000, 2500, 5000, 10000});
    pot.LitImage = SpriteSheet::Get(kUiSheet, "Frame");
    auto& source = hubObject.AddComponent<AudioSource>();
    source.playOnAwake = false;
    pot.Source = source;
    pot.clips = {AudioClip::Load("UiClick"), AudioClip::Load("UiPurchase")};
    SceneObject& window = Panel(canvas, "Jackpot", kCentre, {0, 30}, {760, 400}, kPanel);
    Label(window, "Title", kTop, {0, -16}, {700, 50}, 36, "DAILY JACKPOT", kUiAccent);
    Label(window, "Hint", kTop, {0, -64}, {700, 30}, 20, "Pick a card to win today's prize", kUiMuted);
    const int cards = 3;
    for (int i = 0; i < cards; ++i) {
        // Subtracting 1 centres exactly three cards, at -220, 0 and 220, with 40 between cards 180
        // wide. Another count needs another offset here.
        Image& card = Picture(window, "Card " + std::to_string(i + 1), kCentre, {static_cast<float>(i - 1) * 220, -20}, {180, 240},
                              "Panel", Color{0.25f, 0.3f, 0.45f, 1});
        card.raycastTarget = true;
        Picture(card.gameObject(), "Star", kCentre, {0, 20}, {72, 72}, "Star");
        Button& b = card.gameObject().AddComponent<Button>();
        // The index is captured by value and matches the card's place in Cards and Texts, as both
        // lists grow once per pass.
        b.onClick.AddListener([p = Ref<Vrak::JackPot>(pot), i] {
            if (p) p->SelectCard(i);
        });
        pot.Cards.push_back(card.gameObject());
        pot.Texts.push_back(Label(card.gameObject(), "Prize", kBottom, {0, 24}, {170, 40}, 26, "?", kUiAccent));
    }
    window.SetActive(false);
    pot.UI = window;
}

void BuildInvitation(SceneObject& canvas, SceneObject& hubObject, MenuManager& hub, const Json& data) {
    auto& event = hubObject.AddComponent<Vrak::SpecialEvent>();
    // The component's own lists serve as the defaults, so a list absent from the description
    // leaves its field as it was.
    event.EnterFee = ReadList<int>(data, "enterFee", event.EnterFee);
    event.RaceTrack = ReadList<std::string>(data, "raceTracks", event.RaceTrack);
    event.TeamNames = ReadList<std::string>(data, "teamNames", event.TeamNames);
    SceneObject& window = Panel(canvas, "Special Event", kCentre, {0, 0}, {760, 400}, kPanel);
    Label(window, "Title", kTop, {0, -16}, {700, 50}, 34, "SPECIAL EVENT", kUiAccent);
    event.MessageTXT = Label(window, "Message", kCentre, {0, 40}, {680, 150}, 22);
    Picture(window, "Coin", kCentre, {-90, -70}, {40, 40}, "Coin");
    event.enterFeeTXT = Label(window, "Fee", kCentre, {20, -70}, {200, 44}, 30, TextAnchor::MiddleLeft, "", kUiAccent);
    MakeButton(window, "Decline", kBottom, {-150, 30}, {240, 64}, "DECLINE", [e = Ref<Vrak::SpecialEvent>(event)] {
        if (e) e->Decline();
    });
    MakeButton(window, "Accept", kBottom, {150, 30}, {240, 64}, "RACE", [e = Ref<Vrak::SpecialEvent>(event)] {
        if (e) e->Play();
    }, kUiPrimary);
    window.SetActive(false);
    event.SpecialEventUI = window;
    // The hub's panels are copied as they stand now, so they have to be built before this runs;
    // one the hub sets later doesn't reach the event.
    event.MainMenuUI = hub.mainPanel;
    event.CarSelectionUI = hub.vehicleSelectPanel;
    event.RaceSelectionUI = hub.trackSelectPanel;
    event.SettingsUI = hub.settingsPanel;
    event.CarStatsUI = hub.vehicleStats;
    event.CarCustomizationUI = hub.customizePanel;
    event.LoadingUI = hub.loadingPanel;
}

void BuildLeaderboard(SceneObject& canvas, MenuManager& hub) {
    // Opaque: the settings panel and the showroom behind it would show through its rows (a
    // window drawn at 0.98 shows more of what lies under it than that says).
    SceneObject& window = Panel(canvas, "Leaderboard", kCentre, {0, -30}, {640, 560}, Color{0.06f, 0.07f, 0.1f, 1});
    auto& board = window.AddComponent<Vrak::LeaderBoard>();
    Label(window, "Title", kTop, {0, -14}, {600, 48}, 32, "TOP DRIVERS", kUiAccent);
    for (int b = 0; b < 9; ++b) board.reps[static_cast<size_t>(b)] = SpriteSheet::Get(kUiSheet, "Badge" + std::to_string(b));
    const int rows = 8;
    for (int i = 0; i < rows; ++i) {
        // Rows step by 48 and are 44 high: the eighth spans 416 to 460 below the window's top. The
        // buttons begin at 560 - 20 - 56 = 484, so a ninth row would run into them.
        SceneObject& row = Place(window, "Row " + std::to_string(i + 1), kTop, {0, -80.0f - 48.0f * static_cast<float>(i)}, {580, 44})
                               .gameObject();
        Label(row, "Place", kLeft, {0, 0}, {40, 44}, 22, std::to_string(i + 1), kUiMuted);
        // Badges, names and reputations gain one entry per row, so one index means the same row in
        // the three lists.
        board.RepImage.push_back(Picture(row, "Badge", kLeft, {46, 0}, {36, 36}, "Badge3"));
        Text& name = Label(row, "Name", kLeft, {92, 0}, {320, 44}, 22, TextAnchor::MiddleLeft, "", Color::white());
        name.bestFit = true;  // the notice of an empty or unreachable board fits its row
        name.resizeTextMinSize = 14;
        name.resizeTextMaxSize = 22;
        board.LeaderNames.push_back(name);
        board.LeaderReps.push_back(Label(row, "Reputation", kRight, {0, 0}, {160, 44}, 22, TextAnchor::MiddleRight, "", kUiAccent));
    }
    MakeButton(window, "Refresh", kBottom, {-110, 20}, {200, 56}, "REFRESH", [b = Ref<Vrak::LeaderBoard>(board)] {
        if (b && b->isActiveAndEnabled()) b->StartLeaderBoard();
    });
    MakeButton(window, "Close", kBottom, {110, 20}, {200, 56}, "CLOSE", [w = Ref<SceneObject>(window)] {
        if (w) w->SetActive(false);
    });
    board.SetEnabled(false);  // the options switch it on for an online visit
    window.SetActive(false);
    if (hub.OptionsScript) hub.OptionsScript->leaderBoard = board;
    // Opened from the settings panel, beside the options.
    if (hub.settingsPanel)
        MakeButton(*hub.settingsPanel, "Leaderboard Button", kBottom, {0, 110}, {260, 56}, "LEADERBOARD",
                   [w = Ref<SceneObject>(window), b = Ref<Vrak::LeaderBoard>(board)] {
                       if (!w) return;
                       // Shown first, so the board's object is active when StartLeaderBoard runs.
                       // While the board is still disabled, the window opens without starting it.
                       w->SetActive(true);
                       if (b && b->enabled()) b->StartLeaderBoard();
                   });
}

}  // namespace

// Call this once the hub's panels and OptionsScript are set. menuData must be a JSON object, since
// value() throws on any other type; a section it lacks becomes an empty object, and the lists then
// take their defaults.
void BuildProgressionPanels(World& world, MenuManager& hub, const Json& menuData) {
    SceneObject* canvas = world.Find("Menu UI");
    if (!canvas) {
        // Leaving here, before the first component is added, keeps the hub object as it was.
        Log::Error("The menu has no canvas: no jackpot, invitation or leaderboard");
        return;
    }
    SceneObject& hubObject = hub.gameObject();
    BuildJackpot(*canvas, hubObject, menuData.value("jackpot", Json::object()));
    BuildInvitation(*canvas, hubObject, hub, menuData.value("specialEvent", Json::object()));
    BuildLeaderboard(*canvas, hub);
}

}  // namespace tolvan::scenes
