// The 3D grid's life: media, meshes, the counters' animation and the tilt.
// The effects are in C3DGridEffects.cpp, the drawing in C3DGridRender.cpp.
#include "Tovrel/Zelvane/Client/GameObject/C3DGridObject.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "Tovrel/Game/QualityGovernor.h"
#include "Tovrel/Game/Res/LegacyResourceManager.h"
#include "Tovrel/Game/Res/LitTextureShader.h"
#include "Tovrel/Game/Res/SoundSample.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/Res/Texture.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"

namespace Tovrel::Zelvane::Client::GameObject {

using Connect4Grid::CounterType;
using Tovrel::Game::Res::LegacyResourceManager;

namespace {

// Runs the 3D grid's game side on top of GridObject. Initialize empties the display and the
// effects, then loads the textures, shaders, grid and counter meshes and sounds; Destroy releases
// them, and the destructor frees the meshes. Each Update advances the particles (when shown), the
// falling counters and the next queued action, then eases the tilt towards the pointer that
// OnEvent records. The drop, clear and landing overrides start the effects and sounds, with
// CheckLines finding lines of four around a landed counter. Row and column numbers map linearly
// onto grid units centred on the origin, and the grid's size chooses both the model set and the
// spacing.
struct ModelNames {
  const char* grid;
  const char* steady;
  const char* moving;
};
// Used for every grid size except 10 by 10, which takes the set below.
constexpr ModelNames kClassicModels{"Models/Grid/Grid.3ds", "Models/Grid/Counter Steady.3ds",
                                    "Models/Grid/Counter Moving.3ds"};
constexpr ModelNames kTenByTenModels{"Models/Grid/10x10 Grid.3ds", "Models/Grid/10x10 Counter Steady.3ds",
                                     "Models/Grid/10x10 Counter Moving.3ds"};

// Moves `value` towards `target` by at most `step`.
float Approach(float value, float target, float step) {
  // Never overshoots: value 10, target 12, step 5 gives min(15, 12) = 12, while from 20 it gives
  // max(15, 12) = 15. Equal values stay put.
  return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

// The config is held by reference. An empty scene_size is allowed, and the scene is then taken as
// 800 by 600.
C3DGridObject::C3DGridObject(const Console::Config& config, SceneSizeFunction scene_size)
    : config_(config), scene_size_(std::move(scene_size)) {}

C3DGridObject::~C3DGridObject() {
  DestroyMeshes();
}

bool C3DGridObject::IsTenByTen() const {
  return Rows() == 10 && Columns() == 10;
}

int C3DGridObject::Rows() const {
  // Without a grid, the classic 6 rows (and 7 columns below) are assumed, so coordinates stay
  // defined before a round starts.
  return GetGrid() ? GetGrid()->GetRows() : 6;
}

int C3DGridObject::Columns() const {
  return GetGrid() ? GetGrid()->GetColumns() : 7;
}

bool C3DGridObject::ParticlesOn() const {
  // Reduced motion turns the particles off and (below) forces the steady view, whatever the other
  // settings say.
  return *config_.Particles && !*config_.ReducedMotion;
}

bool C3DGridObject::SteadyView() const {
  return *config_.Steady || *config_.ReducedMotion;
}

glm::vec2 C3DGridObject::SceneCentre() const {
  const glm::ivec2 size = scene_size_ ? scene_size_() : glm::ivec2(800, 600);
  // Halves are rounded to whole pixels: 801 by 600 gives (401, 300).
  return {std::round(static_cast<float>(size.x) * 0.5f), std::round(static_cast<float>(size.y) * 0.5f)};
}

float C3DGridObject::RowToYCoord(int row) const {
  const int rows = Rows();
  const float half = rows == 6 ? 37.4f : 48.03f;
  // Spreads rows 0 to rows-1 evenly from -half to +half. With 6 rows, row 0 is -37.4, row 1 is
  // (0.4 - 1) * 37.4 = -22.44 and row 5 is 37.4. Any row count other than 6 uses 48.03, and max
  // keeps a single row from dividing by zero.
  return (2.0f * static_cast<float>(row) / static_cast<float>(std::max(rows - 1, 1)) - 1.0f) * half;
}

float C3DGridObject::ColumnToXCoord(int column) const {
  const int columns = Columns();
  const float half = columns == 7 ? 51.0f : 54.53f;
  // The same mapping across columns: with 7, column 0 is -51, column 3 is 0 and the gap is 17.
  return (2.0f * static_cast<float>(column) / static_cast<float>(std::max(columns - 1, 1)) - 1.0f) * half;
}

float C3DGridObject::GetZoomAmount() const {
  return Columns() == 10 ? 0.7f : 1.0f;
}

float C3DGridObject::GetRowSpacing() const {
  // The mapping is linear, so the first gap holds for every row: 14.96 units with 6 rows.
  return std::abs(RowToYCoord(1) - RowToYCoord(0));
}

float C3DGridObject::GetColumnSpacing() const {
  return std::abs(ColumnToXCoord(1) - ColumnToXCoord(0));
}

bool C3DGridObject::Initialize() {
  // A centred pointer makes the tilt's target zero, so a round starts flat.
  mouse_ = SceneCentre();
  EmptyCounters();
  for (Spark& spark : sparks_) spark.life = 0;
  for (LineParticleSystem& line : lines_) line.active = false;
  // Idle landing systems: no emission and a dead pool, so they draw nothing.
  for (auto* system : {&puff_core_, &puff_flare_, &blast_core_, &blast_flare_}) {
    system->emissionRate.Clear();
    system->Initialize(1);
  }
  sparks_alive_ = false;
  // New meshes and textures may reuse the names of the old ones.
  still_image_.Invalidate();
  // With no previous key, the first frame cannot match, and the still image waits until the scene
  // has held still for a frame.
  last_still_key_.clear();
  // The menus' frames, slow on a busy machine, say nothing of this grid's
  // cost: every 3D round starts at the best look and is judged on its own.
  Tovrel::Game::EffectsGovernor().Reset();
  // The sprite program is kept across rounds, but the lit program is made anew on each call.
  if (!sprite_shader_) sprite_shader_ = std::make_unique<Tovrel::Game::Res::SpriteShader>();
  auto& resources = LegacyResourceManager::GetInstance();
  grid_texture_ = resources.LoadTexture("Textures/InGame/Grid/3D/Grid.png", true);
  reflection_texture_ = resources.LoadTexture("Textures/InGame/Grid/3D/Reflect.png", true);
  counter_texture_ = resources.LoadTexture("Textures/InGame/Grid/3D/Counter.png", true);
  spark_texture_ = resources.LoadTexture("Textures/InGame/Particles/Blurred Sharp Star.png", true);
  ring_texture_ = resources.LoadTexture("Textures/InGame/Particles/Ring.png", true);
  cross_texture_ = resources.LoadTexture("Textures/InGame/Particles/Cross.png", true);
  flare_texture_ = resources.LoadTexture("Textures/InGame/Particles/Flare.png", true);
  blur_texture_ = resources.LoadTexture("Textures/InGame/Particles/Basic Blur.png", true);
  lit_shader_ = std::make_unique<Tovrel::Game::Res::LitTextureShader>();
  lit_shader_ready_ = lit_shader_->Initialize();
  if (!lit_shader_ready_) {
    LOGE("Failed to initialize mesh shader.");
    return false;
  }
  // Only a missing grid model fails the round here, because the counters fall back to cylinders.
  // The sounds come last and cannot fail it.
  if (!CreateGridMesh() || !CreateCounterMeshes()) return false;
  LoadSounds();
  return true;
}

// The play methods check for null, so a sound that failed to load is simply skipped.
void C3DGridObject::LoadSounds() {
  // A sound that cannot be read leaves its effect silent; the game goes on.
  auto load = [](const char* name) -> std::shared_ptr<Tovrel::Game::Res::SoundSample> {
    try {
      return LegacyResourceManager::GetInstance().LoadSound(name);
    } catch (const std::exception& error) {
      LOGW("Unable to load sound '{}': {}", name, error.what());
      return nullptr;
    }
  };
  clear_sound_ = load("Sounds/InGame/Grid/Clear.wav");
  landing_sound_ = load("Sounds/InGame/Grid/Falling.wav");
  line_sound_ = load("Sounds/InGame/Grid/Draw Line.ogg");
}

void C3DGridObject::Destroy() {
  for (auto* texture : {&grid_texture_, &reflection_texture_, &counter_texture_, &spark_texture_, &flare_texture_,
                        &blur_texture_, &ring_texture_, &cross_texture_})
    texture->reset();
  clear_sound_.reset();
  landing_sound_.reset();
  line_sound_.reset();
  sprite_shader_.reset();
  lit_shader_.reset();
  // Cleared so that drawing skips the grid and counters until the lit program is made again.
  lit_shader_ready_ = false;
  still_image_.Release();
  DestroyMeshes();
}

void C3DGridObject::DestroyMeshes() {
  DestroyMesh(grid_mesh_);
  DestroyMesh(steady_counter_mesh_);
  DestroyMesh(moving_counter_mesh_);
  procedural_counters_ = false;
}

bool C3DGridObject::LoadMeshFromModel(const std::string& name, MeshBuffers* mesh) {
  if (mesh == nullptr) return false;
  // The old buffers go first, so on any failure the mesh is left empty rather than stale.
  DestroyMesh(*mesh);
  try {
    const auto vertices = LegacyResourceManager::GetInstance().LoadModelMesh(name, true);
    return UploadMesh(vertices, *mesh);
  } catch (const std::exception& error) {
    LOGW("Unable to load mesh '{}': {}", name, error.what());
    return false;
  }
}

bool C3DGridObject::CreateGridMesh() {
  const char* name = (IsTenByTen() ? kTenByTenModels : kClassicModels).grid;
  // Reloaded on every Initialize; LoadMeshFromModel frees the previous grid first.
  if (LoadMeshFromModel(name, &grid_mesh_)) return true;
  LOGW("Unable to load grid mesh '{}'.", name);
  return false;
}

bool C3DGridObject::CreateCounterMeshes() {
  // Counter meshes that already exist are kept across rounds, but only when both are present.
  if (!steady_counter_mesh_.IsEmpty() && !moving_counter_mesh_.IsEmpty()) return true;
  DestroyMesh(steady_counter_mesh_);
  DestroyMesh(moving_counter_mesh_);
  procedural_counters_ = false;
  const ModelNames& names = IsTenByTen() ? kTenByTenModels : kClassicModels;
  const bool steady = LoadMeshFromModel(names.steady, &steady_counter_mesh_);
  // Both models load or neither is used: a steady model without a moving one is discarded.
  if (steady && LoadMeshFromModel(names.moving, &moving_counter_mesh_)) return true;
  LOGW("Falling back to procedural counter mesh generation.");
  DestroyMesh(steady_counter_mesh_);
  DestroyMesh(moving_counter_mesh_);
  procedural_counters_ = true;
  const auto cylinder = ProceduralCounterVertices();
  // Both meshes share one cylinder; CounterTransform scales it to the cell and stretches it while
  // the counter moves.
  return UploadMesh(cylinder, steady_counter_mesh_) && UploadMesh(cylinder, moving_counter_mesh_);
}

void C3DGridObject::OnEvent(SDL_Event* event) {
  if (event->type == SDL_MOUSEMOTION) {
    mouse_ = {static_cast<float>(event->motion.x), static_cast<float>(event->motion.y)};
  } else if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_LEAVE) {
    // When the pointer leaves the window, the tilt eases back to flat.
    mouse_ = SceneCentre();
  }
}

void C3DGridObject::Update(float delta_time) {
  if (ParticlesOn()) UpdateParticles(delta_time);
  UpdateCounters(delta_time);
  StartNextAction();
  // In a steady view the tilt stays frozen where it was, and GridTransform ignores it there.
  if (!SteadyView()) UpdateGridRotation(delta_time);
}

void C3DGridObject::UpdateGridRotation(float delta_time) {
  const glm::ivec2 size = scene_size_ ? scene_size_() : glm::ivec2(800, 600);
  // A zero or negative size would divide by zero below.
  if (size.x <= 0 || size.y <= 0) return;
  const auto width = static_cast<float>(size.x), height = static_cast<float>(size.y);
  // The pointer may lie over the letterbox bars, outside the scene.
  const float target_yaw = std::clamp((width * 0.5f - mouse_.x) * 30.0f / width, -kMaxTilt, kMaxTilt);
  // Left of centre yaws positive and above centre pitches positive. With a width of 800, the
  // pointer at x 0 gives (400 - 0) * 30 / 800 = 15 degrees, and at x 200 it gives 7.5.
  const float target_pitch = std::clamp(30.0f * (height * 0.5f - mouse_.y) / height, -kMaxTilt, kMaxTilt);
  // The tilt moves at most 30 degrees a second, so a full swing from -15 to 15 takes one second.
  yaw_ = Approach(yaw_, target_yaw, 30.0f * delta_time);
  pitch_ = Approach(pitch_, target_pitch, 30.0f * delta_time);
}

void C3DGridObject::PlayClearSound() {
  if (clear_sound_) clear_sound_->Play();
}

void C3DGridObject::PlayLandingSound() {
  if (landing_sound_) landing_sound_->Play();
}

void C3DGridObject::DropCounter(int type, int row, int column) {
  if (type < 0 || type > 3) return;
  GridObject::DropCounter(type, row, column);
  // The counter just added by the base class is taken as the last one in its type's sequence.
  StartTrailSparks(GetCounters()[static_cast<std::size_t>(type)].back(), GetCountersColor(type));
}

void C3DGridObject::ClearGrid() {
  // When DropAllCounters reports false, neither sparks nor sound follow.
  if (!DropAllCounters()) return;
  StartClearSparks([this](int& type, Counter& counter) { return GetRandomCounter(type, counter); });
  PlayClearSound();
}

void C3DGridObject::DropFirstLine() {
  // The sparks rise from the bottom row, chosen among its counters directly.
  std::vector<std::pair<int, Counter>> bottom;
  // A counter belongs to the bottom row when its target lies within 1 unit of row 0's height.
  // Copies are kept, so the chosen positions stay fixed after the shift below.
  for (std::size_t type = 0; type < GetCounters().size(); ++type)
    for (const Counter& counter : GetCounters()[type])
      if (std::abs(counter.targetY - RowToYCoord(0)) <= 1.0f) bottom.emplace_back(static_cast<int>(type), counter);
  if (!bottom.empty())
    StartClearSparks([this, &bottom](int& type, Counter& counter) {
      const auto& chosen = bottom[absl::Uniform<std::size_t>(random_, 0, bottom.size())];
      type = chosen.first;
      counter = chosen.second;
      return true;
    });
  ShiftCountersDown();
  PlayClearSound();
}

bool C3DGridObject::GetRandomCounter(int& type, Counter& counter) {
  std::size_t total = 0;
  for (const auto& sequence : GetCounters()) total += sequence.size();
  // Returns false on an empty display, so the caller places no spark.
  if (total == 0) return false;
  // Draws one index over all counters together, then walks the sequences to find it. For example,
  // sizes 2, 0, 3, 1 and index 4 give 4 - 2 - 0 = 2, which is the third counter of type 2.
  std::size_t index = absl::Uniform<std::size_t>(random_, 0, total);
  for (std::size_t t = 0; t < GetCounters().size(); ++t) {
    const auto& sequence = GetCounters()[t];
    if (index < sequence.size()) {
      type = static_cast<int>(t);
      counter = sequence[index];
      return true;
    }
    index -= sequence.size();
  }
  return false;
}

void C3DGridObject::OnCounterDropped(int type, Counter& counter) {
  // A target above row 0, less 1 unit of slack, lies inside the grid. A lower target means the
  // counter fell out of the picture and is removed.
  if (counter.targetY > RowToYCoord(0) - 1.0f) {
    counter.speed = 0;
    counter.y = counter.targetY;
    counter.highlighted = true;
    const glm::vec3& colour = GetCountersColor(type);
    // Delete and Neutral counters never form lines; they only puff.
    if (type == static_cast<int>(CounterType::Delete) || type == static_cast<int>(CounterType::Neutral)) {
      if (ParticlesOn()) DrawPuff(counter.x, counter.y, colour);
    } else {
      CheckLines(type, counter);
    }
  } else {
    counter.removed = true;
  }
  // A Delete counter is removed after landing, whether or not it landed in the grid, and is handed
  // to RemoveDeletedCounter.
  if (type != static_cast<int>(CounterType::Delete)) return;
  counter.removed = true;
  RemoveDeletedCounter(counter);
}

void C3DGridObject::CheckLines(int type, const Counter& counter) {
  // Steps are (column, row): vertical, diagonal, horizontal and the other diagonal, each walked
  // both ways.
  static constexpr int kDirections[4][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}};
  auto same = [&](int column, int row) {
    return column >= 0 && column < Columns() && row >= 0 && row < Rows() && GetDisplayedCounter(row, column) == type;
  };
  bool found = false;
  for (const auto& direction : kDirections) {
    const int dc = direction[0], dr = direction[1];
    // c1, r1 and c2, r2 become the two ends of the run of this type through the counter; cells off
    // the board end each walk.
    int c1 = counter.column, r1 = counter.row, c2 = counter.column, r2 = counter.row;
    while (same(c1 + dc, r1 + dr)) c1 += dc, r1 += dr;
    while (same(c2 - dc, r2 - dr)) c2 -= dc, r2 -= dr;
    // Ends at most 2 apart mean 3 or fewer counters. For example, a run over columns 1 to 4 gives
    // 4 - 1 = 3, which is a line of four.
    if (std::abs(c1 - c2) <= 2 && std::abs(r1 - r2) <= 2) continue;
    // A streak goes from the counter to each end that is not the counter itself, so a line ending
    // at the counter gets one streak.
    for (const auto& [c, r] : {std::pair{c1, r1}, std::pair{c2, r2}})
      if (ParticlesOn() && (c != counter.column || r != counter.row))
        DrawLine(counter.x, counter.y, ColumnToXCoord(c), RowToYCoord(r));
    // The line sound plays once per direction found, even with particles off.
    if (line_sound_) line_sound_->Play();
    found = true;
  }
  if (!ParticlesOn()) return;
  // One blast covers any number of lines; with none, a puff appears in the counter's colour.
  if (found)
    DrawBlast(counter.x, counter.y);
  else
    DrawPuff(counter.x, counter.y, GetCountersColor(type));
}

}  // namespace Tovrel::Zelvane::Client::GameObject
