// "locale.json" gives every text of the interface in all six languages.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Tovrel/Zelvane/AI/AdviceLabels.h"
#include "Tovrel/Zelvane/GameReplay.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace {

const char* const kLanguages[] = {"de", "en", "es", "fr", "it", "nl"};

nlohmann::json ReadLocale() {
  std::ifstream file("media/locale.json", std::ios::binary);
  EXPECT_TRUE(file) << "media/locale.json is missing";
  return nlohmann::json::parse(file);
}

TEST(LocaleFileTest, EveryTextHasANonEmptyTranslationInEveryLanguage) {
  const nlohmann::json locale = ReadLocale();
  ASSERT_TRUE(locale.is_object());
  ASSERT_FALSE(locale.empty());
  for (const auto& [key, translations] : locale.items()) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(translations.is_object());
    EXPECT_EQ(translations.size(), std::size(kLanguages));
    for (const char* language : kLanguages) {
      ASSERT_TRUE(translations.contains(language)) << language;
      ASSERT_TRUE(translations[language].is_string()) << language;
      EXPECT_FALSE(translations[language].get<std::string>().empty()) << language;
    }
    EXPECT_EQ(translations["en"], key) << "the English text is the key";
  }
}

// The in-game panel shows the rule's display name, and the rules menu its
// help text, through the translations.
TEST(LocaleFileTest, EveryRuleNameAndHelpTextIsTranslated) {
  using Tovrel::Zelvane::GameRule;
  using Tovrel::Zelvane::GameRules;
  const nlohmann::json locale = ReadLocale();
  for (int rule = 0; rule <= static_cast<int>(GameRule::Special); ++rule) {
    EXPECT_TRUE(locale.contains(GameRules::GetGameRuleName(static_cast<GameRule>(rule)))) << rule;
    EXPECT_TRUE(locale.contains(GameRules::GetGameRuleHelp(static_cast<GameRule>(rule)))) << rule;
  }
}

// The coach's overlay shows its labels and legends through the translations.
TEST(LocaleFileTest, EveryCoachTextIsTranslated) {
  const nlohmann::json locale = ReadLocale();
  for (const char* text : Tovrel::Zelvane::AI::AdviceTexts()) EXPECT_TRUE(locale.contains(text)) << text;
}

// The lobby's quick match and the end of a watched game, in every language.
TEST(LocaleFileTest, QuickMatchAndWatchedEndTextsAreTranslated) {
  const nlohmann::json locale = ReadLocale();
  for (const char* text :
       {"Quick match", "Waiting for an opponent",
        "Too many players are waiting for a quick match; please try again later.", "White wins: {}", "Black wins: {}",
        "Draw", "{} left the game.", "{} resigned.", "{} ran out of time.", "{} lost the connection.",
        "{} made a move that is not allowed.", "The game ended between two rounds; the score decides."}) {
    ASSERT_TRUE(locale.contains(text)) << text;
    for (const char* language : kLanguages) EXPECT_FALSE(locale[text].value(language, "").empty()) << text;
  }
}

// The lobby's list of games and the replay show their texts through the
// translations.
TEST(LocaleFileTest, EveryReplayTextIsTranslated) {
  const nlohmann::json locale = ReadLocale();
  for (const char* text : Tovrel::Zelvane::ReplayTexts()) EXPECT_TRUE(locale.contains(text)) << text;
}

}  // namespace
