// The search's signature: the nodes and the move of a seeded choice on every
// position of the benchmark set, for the difficulties that choose within
// seconds. A change that alters the search in any way changes a count here;
// a change meant to keep the search (a refactor, a faster grid) must not.
// When the search is changed on purpose, the failure prints the new table.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AiTestSupport.h"

namespace {

using namespace AiTest;

struct Signature {
  int line;  // position number in the file, from 0, comments left out
  Difficulty difficulty;
  std::uint64_t nodes;
  int type;
  int column;
};

// Recorded before the search became callable on its own.
constexpr Signature kSignatures[] = {
#include "SearchSignature.inc"
};

struct BenchPosition {
  GameRule rule;
  bool whitesStart;
  std::string moves;
};

GameRule RuleNamed(const std::string& name) {
  for (GameRule rule : kAllRules)
    if (name == GameRules::GetGameRuleSystemName(rule)) return rule;
  ADD_FAILURE() << "unknown variant " << name;
  return GameRule::Classic;
}

std::vector<BenchPosition> ReadBenchPositions() {
  std::ifstream in(ZELVANE_AI_BENCH_POSITIONS);
  EXPECT_TRUE(in) << ZELVANE_AI_BENCH_POSITIONS;
  std::vector<BenchPosition> positions;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string variant, phase;
    int whitesStart = 1;
    words >> variant >> phase >> whitesStart;
    std::string rest;
    std::getline(words, rest);
    positions.push_back({RuleNamed(variant), whitesStart != 0, rest});
  }
  return positions;
}

const char* DifficultyName(Difficulty difficulty) {
  return difficulty == Difficulty::Easy ? "Difficulty::Easy" : "Difficulty::Medium";
}

TEST(SearchSignature, EveryBenchPositionSearchesTheRecordedNodesAndMove) {
  const auto positions = ReadBenchPositions();
  ASSERT_FALSE(positions.empty());
  std::ostringstream table;
  std::uint64_t total = 0;
  std::uint64_t expectedTotal = 0;
  bool same = true;
  std::size_t at = 0;
  for (const Difficulty difficulty : {Difficulty::Easy, Difficulty::Medium}) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const BenchPosition& position = positions[i];
      if (difficulty == Difficulty::Medium && position.rule == GameRule::Special) continue;  // minutes a move
      auto player = PlayerAfter(position.rule, difficulty, position.moves, position.whitesStart);
      AiPlayer::SeedRandom(static_cast<std::uint32_t>(1000 + i));
      CounterType type;
      int column;
      ChooseSearched(*player, type, column);
      const std::uint64_t nodes = player->GetLastChoiceStats().nodes;
      total += nodes;
      table << "    {" << i << ", " << DifficultyName(difficulty) << ", " << nodes << "u, " << static_cast<int>(type)
            << ", " << column << "},\n";
      const bool known = at < std::size(kSignatures);
      if (known) expectedTotal += kSignatures[at].nodes;
      if (!known || kSignatures[at].line != static_cast<int>(i) || kSignatures[at].difficulty != difficulty ||
          kSignatures[at].nodes != nodes || kSignatures[at].type != static_cast<int>(type) ||
          kSignatures[at].column != column)
        same = false;
      ++at;
    }
  }
  same = same && at == std::size(kSignatures);
  EXPECT_TRUE(same) << "signature " << total << " nodes, recorded " << expectedTotal << "; the new table:\n"
                    << table.str();
}

}  // namespace
