#pragma once
// The menu's hidden console: a typed code grants money or reputation, sets the language,
// opens a scene or flips a developer switch. Anything else answers "Not Lucky :(".
#include <string>
#include <vector>

#include "common/Platform.h"
#include "platform/ui/InputField.h"

namespace Vrak {

class MenuManager;

class CheatController : public Component {
public:
    bool UseCheat = true;  // gates the money, reputation and moderator codes
    Ref<MenuManager> manager;
    Ref<SceneObject> CheatUI;
    bool Enabled = false;
    std::string Cheat;
    std::vector<std::string> splittedCheat;
    Ref<InputField> CheatField;
    std::string MoneyCode = "CoinRainDrop";       // + "_" + amount
    std::string MagazineCode = "Snapz";
    std::string SceneCode = "Warpq";              // + "_" + two parts of the scene's name
    std::string BonusCode = "GOFASTNOW71";
    std::string PaintShopCode = "BrushYard";
    std::string ReputationCode = "Qfm";           // + "_" + value
    std::string LanguageCode = "Zxl";             // + "_" + language 0 to 4
    std::string FrameRateCode = "TickGlo";
    std::string TrailerCode = "Filmrol";
    std::string ModeratorCode = "TakeTheGavel";
    std::string ArcadeCode = "NeonStreak";
    std::string MagazineScene = "MagazineCover";
    int IloveZqMoney = 50000;

    static constexpr const char* kNotLucky = "Not Lucky :(";
    static constexpr int kMaxBalance = 999'999'999;  // the most money the console takes the wallet to
    static constexpr int kLanguages = 5;             // columns of the text table

    void Start() override;

    void EnableCheat();
    void DisableCheat();
    void Cheating();  // takes the field's text; called on every edit
    void CheckCheat();

    // The balance after adding `amount`, kept within 0 to kMaxBalance (a balance already
    // outside that range is not pulled further out).
    static int SaturatedBalance(int balance, int amount);

    static void BindMethods(MethodTable<CheatController>& t) {
        t.Bind("EnableCheat", &CheatController::EnableCheat);
        t.Bind("DisableCheat", &CheatController::DisableCheat);
        t.Bind("Cheating", &CheatController::Cheating);
        t.Bind("CheckCheat", &CheatController::CheckCheat);
    }

private:
    MenuManager* Hub();
    void NotLucky();
    void Redraw();
    bool OpenScene(const std::string& scene);
};

}  // namespace Vrak
