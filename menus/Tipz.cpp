/*
 * Caps the tip count to the table, then shows one randomly drawn line in the player's language.
 */
#include "menus/Tipz.h"

namespace Vrak {

void Tipz::Start() {
    int count = tipsNumber;
    if (count > kTipLines) {
        Log::Warningf("{} tips asked for but the text table holds {}; the others are not drawn", count, kTipLines);
        count = kTipLines;
    }
    const int line = count > 0 ? Rand::Range(0, count) : 0;
    if (text && LocalizationManager) text->text = LocalizationManager->LocalizeString(line);
}

}  // namespace Vrak
