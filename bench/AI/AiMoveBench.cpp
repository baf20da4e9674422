// Time per move and search speed of the computer player over a fixed set of
// positions of every variant (bench/AI/positions.txt), for each difficulty.
//
//   ai_move_bench [positions file] [--only <variant>] [--difficulty easy|medium|expert]
//   ai_move_bench --generate <file>   writes a new position set (fixed seed)
//   ai_move_bench --classic-games <file> <count>
//                                     writes whole classic games of the computer
//                                     against itself (fixed seed), one a line as
//                                     1-based columns: the solver's and the
//                                     coach's benchmarks read them
//
// Prints, per variant and difficulty: the median and worst time per move and
// the search nodes per second. Random moves of the easier difficulties are
// drawn again, so that every timed move is a searched one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Support/GridMoves.h"
#include "Tovrel/Zelvane/AI/AiPlayer.h"
#include "Tovrel/Zelvane/GridFactory.h"

namespace {

using Tovrel::Zelvane::GameRule;
using Tovrel::Zelvane::GameRules;
using Tovrel::Zelvane::GridFactory;
using Tovrel::Zelvane::AI::AiPlayer;
using Tovrel::Zelvane::Connect4Grid::CounterType;
using Tovrel::Zelvane::Connect4Grid::IGrid;
using Clock = std::chrono::steady_clock;

using TestSupport::Mover;
constexpr auto& kRules = TestSupport::kAllRules;

struct Position {
  GameRule rule;
  std::string phase;
  bool whitesStart;
  std::vector<std::pair<CounterType, int>> moves;
};

GameRule RuleNamed(const std::string& name) {
  for (GameRule rule : kRules)
    if (name == GameRules::GetGameRuleSystemName(rule)) return rule;
  throw std::runtime_error("unknown variant " + name);
}

std::string MoveText(CounterType type, int column) {
  std::ostringstream text;
  if (type == CounterType::Delete) text << 'd';
  if (type == CounterType::Neutral) text << 'n';
  text << column;
  return text.str();
}

// Two computer players following one game.
struct SelfPlay {
  SelfPlay(const GameRules& rules, AiPlayer::Difficulty whites, AiPlayer::Difficulty blacks)
      : white(whites), black(blacks) {
    white.SetGameRules(rules, true);
    black.SetGameRules(rules, false);
    white.StartRound();
    black.StartRound();
  }
  const IGrid& Grid() const { return *white.GetGrid(); }
  void Drop(CounterType type, int column) {
    white.OnDropCounter(type, column);
    black.OnDropCounter(type, column);
  }
  // The mover's choice, dropped.
  std::pair<CounterType, int> Play() {
    CounterType type;
    int column;
    (Grid().IsWhitesTurn() ? white : black).GetAiChoice(&type, &column, nullptr);
    Drop(type, column);
    return {type, column};
  }
  AiPlayer white, black;
};

// Games of two easy computer players (fixed seed), stopped after a phase's
// number of drops: positions like those a game reaches.
void Generate(const std::string& path) {
  std::ofstream out(path);
  out << "# variant phase whitesStart moves (\"3\": the mover's colour in column 3, \"d3\" Delete, \"n3\" Neutral)\n";
  std::mt19937 random(20261213);
  AiPlayer::SeedRandom(20261213);
  for (GameRule rule : kRules) {
    const bool large = rule == GameRule::Grid10x10C;
    const std::pair<const char*, int> phases[] = {{"early", 4}, {"middle", large ? 30 : 14}, {"late", large ? 60 : 26}};
    for (const auto& [phase, drops] : phases) {
      int wanted = 4;
      while (wanted > 0) {
        GameRules rules;
        rules.gameRule = rule;
        rules.whitesStart = random() % 2 == 0;
        SelfPlay game(rules, AiPlayer::Difficulty::Easy, AiPlayer::Difficulty::Easy);
        const IGrid& grid = game.Grid();
        std::string moves;
        int dropped = 0;
        while (dropped < drops && !grid.IsGameOver()) {
          const CounterType mover = Mover(grid);
          const auto [type, column] = game.Play();
          if (!moves.empty()) moves += ' ';
          moves += MoveText(type == mover ? CounterType::None : type, column);
          ++dropped;
        }
        if (grid.IsGameOver()) continue;
        out << GameRules::GetGameRuleSystemName(rule) << ' ' << phase << ' ' << (rules.whitesStart ? 1 : 0) << ' '
            << moves << '\n';
        --wanted;
      }
    }
  }
}

// Whole classic games, Medium against Expert in turn, each player's share of
// random moves keeping the games apart.
void GenerateClassicGames(const std::string& path, int count) {
  std::ofstream out(path);
  std::mt19937 random(20261214);
  AiPlayer::SeedRandom(20261214);
  for (int number = 0; number < count; ++number) {
    GameRules rules;
    rules.gameRule = GameRule::Classic;
    rules.whitesStart = true;
    const bool expertWhite = number % 2 == 0;
    SelfPlay game(rules, expertWhite ? AiPlayer::Difficulty::Expert : AiPlayer::Difficulty::Medium,
                  expertWhite ? AiPlayer::Difficulty::Medium : AiPlayer::Difficulty::Expert);
    const IGrid& grid = game.Grid();
    std::string moves;
    // Two random openings, so that the games do not all start alike.
    for (int i = 0; i < 2; ++i) {
      const int column = static_cast<int>(random() % 7);
      moves += static_cast<char>('1' + column);
      game.Drop(Mover(grid), column);
    }
    while (!grid.IsGameOver()) moves += static_cast<char>('1' + game.Play().second);
    out << moves << '\n';
    std::fprintf(stderr, "game %d: %s\n", number + 1, moves.c_str());
  }
}

std::vector<Position> ReadPositions(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Position> positions;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string variant, phase, word;
    int whitesStart = 1;
    words >> variant >> phase >> whitesStart;
    Position position{RuleNamed(variant), phase, whitesStart != 0, {}};
    // CounterType::None stands for the mover's colour.
    while (words >> word) position.moves.push_back(TestSupport::ParseMove(word, CounterType::None));
    positions.push_back(std::move(position));
  }
  return positions;
}

// A player of the mover's colour that has followed the position's moves.
std::unique_ptr<AiPlayer> PlayerAt(const Position& position, AiPlayer::Difficulty difficulty) {
  auto reference = GridFactory::MakeGridForRules(position.rule);
  reference->StartRound(position.whitesStart);
  std::vector<std::pair<CounterType, int>> drops;
  for (auto [type, column] : position.moves) {
    if (type == CounterType::None) type = Mover(*reference);
    if (!reference->DropCounter(type, static_cast<std::uint8_t>(column)))
      throw std::runtime_error("refused move in the position file");
    drops.emplace_back(type, column);
  }
  GameRules rules;
  rules.gameRule = position.rule;
  rules.whitesStart = position.whitesStart;
  auto player = std::make_unique<AiPlayer>(difficulty);
  player->SetGameRules(rules, reference->IsWhitesTurn());
  player->StartRound();
  for (const auto& [type, column] : drops) player->OnDropCounter(type, column);
  return player;
}

struct Figures {
  std::vector<double> seconds;
  double nodes = 0;
  double cpuSeconds = 0;
};

// Processor time of this thread: on a shared machine the wall clock also
// counts the time other programs ran.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = ZELVANE_AI_BENCH_POSITIONS;
  std::string only;
  std::string onlyDifficulty;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--generate") && i + 1 < argc) {
      Generate(argv[i + 1]);
      return 0;
    }
    if (!std::strcmp(argv[i], "--classic-games") && i + 2 < argc) {
      GenerateClassicGames(argv[i + 1], std::stoi(argv[i + 2]));
      return 0;
    }
    if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
      only = argv[++i];
    } else if (!std::strcmp(argv[i], "--difficulty") && i + 1 < argc) {
      onlyDifficulty = argv[++i];
    } else {
      path = argv[i];
    }
  }
  const auto positions = ReadPositions(path);
  const std::pair<const char*, AiPlayer::Difficulty> difficulties[] = {{"easy", AiPlayer::Difficulty::Easy},
                                                                       {"medium", AiPlayer::Difficulty::Medium},
                                                                       {"expert", AiPlayer::Difficulty::Expert}};

  std::printf("%-12s %-7s %5s %12s %12s %14s\n", "variant", "level", "moves", "median s", "worst s", "nodes/s");
  for (GameRule rule : kRules) {
    const std::string variant = GameRules::GetGameRuleSystemName(rule);
    if (!only.empty() && only != variant) continue;
    for (const auto& [name, difficulty] : difficulties) {
      if (!onlyDifficulty.empty() && onlyDifficulty != name) continue;
      Figures figures;
      std::uint32_t seed = 1;
      for (const Position& position : positions) {
        if (position.rule != rule) continue;
        auto player = PlayerAt(position, difficulty);
        CounterType type;
        int column;
        for (;;) {
          AiPlayer::SeedRandom(seed++);
          const auto start = Clock::now();
          const double cpuStart = ThreadSeconds();
          player->GetAiChoice(&type, &column, nullptr);
          const double cpu = ThreadSeconds() - cpuStart;
          const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
          if (player->GetLastChoiceStats().randomMove) continue;
          figures.seconds.push_back(seconds);
          figures.cpuSeconds += cpu;
          figures.nodes += static_cast<double>(player->GetLastChoiceStats().nodes);
          break;
        }
        std::fprintf(stderr, "  %s %s %s: %.3f s, %llu nodes\n", variant.c_str(), name, position.phase.c_str(),
                     figures.seconds.back(), static_cast<unsigned long long>(player->GetLastChoiceStats().nodes));
      }
      if (figures.seconds.empty()) continue;
      auto sorted = figures.seconds;
      std::sort(sorted.begin(), sorted.end());
      const std::size_t n = sorted.size();
      const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
      double total = 0;
      for (double s : sorted) total += s;
      std::printf("%-12s %-7s %5zu %10.4f %10.4f %14.3g %14.3g\n", variant.c_str(), name, n, median, sorted.back(),
                  figures.nodes / total, figures.nodes / figures.cpuSeconds);
      std::fflush(stdout);
    }
  }
  return 0;
}
