// The languages of a panel export: the source first, each code once
// whatever its case, and an alarm's text in each.

#include "panel/panel_languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar::testing {
namespace {

using Codes = std::vector<std::string>;

TEST(PanelLanguagesTest, SourceFirstEachCodeOnceWhateverItsCase)
{
    EXPECT_EQ(PanelLanguages("de-DE", {"en-US", "DE-de", "en-us", "pl-PL", "de-DE"}),
              (Codes{"de-DE", "en-US", "pl-PL"}));
    EXPECT_EQ(PanelLanguages("en-US", {}), Codes{"en-US"});
}

TEST(PanelLanguagesTest, AnAlarmsTextInEachLanguage)
{
    Alarm alarm;
    alarm.text = "T\xFCr offen";  // code page 1252
    alarm.translations = {{"en-US", "Door open"}, {"pl-PL", "Drzwi otwarte"}};
    const struct {
        std::string language;
        std::string source;
        std::string text;
    } cases[] = {
        {"de-DE", "de-DE", "T\xC3\xBCr offen"},
        {"DE-de", "de-DE", "T\xC3\xBCr offen"},
        {"en-us", "de-DE", "Door open"},
        {"pl-PL", "de-DE", "Drzwi otwarte"},
        {"fr-FR", "de-DE", ""},
        // The source's own text, not a translation of the same code.
        {"en-US", "EN-US", "T\xC3\xBCr offen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlarmTextIn(alarm, c.language, c.source), c.text) << c.language << " from " << c.source;

    AlarmSource source;
    source.alarms = {alarm};
    for (const std::string code : {"de-de", "EN-US", "Pl-pl", "cs-CZ"})
        EXPECT_TRUE(ListHasLanguage({source}, code, "de-DE", {"cs-cz"})) << code;
    EXPECT_FALSE(ListHasLanguage({source}, "fr-FR", "de-DE", {"cs-CZ"}));
}

}  // namespace
}  // namespace velmar::testing
