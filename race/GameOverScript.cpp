/*
 * Reads the stored money once at start, with 5000 standing in for a missing entry so that a new
 * player keeps the menu; Close swaps the objects back.
 */
#include "race/GameOverScript.h"

#include "common/Keys.h"

namespace Vrak {

namespace {
constexpr int kMissingMoney = 5000;
}  // namespace

void GameOverScript::Start() {
    money = Settings::GetInt(Keys::kCurrency.name, kMissingMoney);
    if (money >= 0) return;
    if (GameOverMessage) GameOverMessage->SetActive(true);
    if (MainMenu) MainMenu->SetActive(false);
    if (moneyUI) moneyUI->color = Color::red();
}

void GameOverScript::Close() {
    if (GameOverMessage) GameOverMessage->SetActive(false);
    if (MainMenu) MainMenu->SetActive(true);
}

}  // namespace Vrak
