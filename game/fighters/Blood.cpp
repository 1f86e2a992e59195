/*
 * Writes the boss's health and the crowd's count into whichever widgets are set, touching labels
 * and the pill only on a change, as the numbers arrive every frame.
 */
#include "game/fighters/Blood.h"

#include <algorithm>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void Blood::Set(float rate) {
    // Written as a negation so that NaN, such as 0/0 from a MaxHP of 0, is refused too.
    if (!(rate >= 0 && rate <= 1)) return;
    if (bt::Image* image = blood.get()) image->fillAmount = rate;
}

void Blood::ShowNumbers(int hp, int crowdCount) {
    if (bt::Text* label = hpText.get()) {
        const std::string text = std::to_string(std::max(hp, 0));
        if (label->text != text) label->setText(text);
    }
    if (bt::SceneObject* pill = crowd.get()) {
        if (pill->activeSelf() != (crowdCount >= 0)) pill->setActive(crowdCount >= 0);
        if (bt::Text* label = crowdText.get(); label && crowdCount >= 0) {
            const std::string text = std::to_string(crowdCount);
            if (label->text != text) label->setText(text);
        }
    }
}
