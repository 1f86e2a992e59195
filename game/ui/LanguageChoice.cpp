/*
 * Links a settings button to the language in use: a tap only sets the language, and the mark
 * follows from the table's change event, so all the buttons update together.
 */
#include "game/ui/LanguageChoice.h"

#include "engine/core/Registry.h"
#include "engine/ui/StringTable.h"
#include "game/ui/Language.h"

void LanguageChoice::start() {
    bt::StringTable::current().languageChanged.add(this, &LanguageChoice::Show);
    // Sets the mark at once, since no change event may have come yet.
    Show();
}

void LanguageChoice::Choose() { Language::Set(language); }

void LanguageChoice::Show() {
    if (Selected) Selected->setActive(Language::Current() == language);
}

void LanguageChoice::reflect(bt::Registry& r) {
    r.add<LanguageChoice, bt::Behaviour>("LanguageChoice")
        .field("language", &LanguageChoice::language)
        .field("Selected", &LanguageChoice::Selected)
        .op("Choose", &LanguageChoice::Choose);
}
