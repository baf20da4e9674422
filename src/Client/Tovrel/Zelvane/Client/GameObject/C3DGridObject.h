// The three-dimensional grid: a lit, textured, reflective grid model with the
// counters falling into it, tilted towards the pointer, and decorated with
// particles (spark trails, landing puffs, blasts and streaks along lines of
// four, sparks when counters fall out).
//
// World units: the grid lies in the plane z = 0, rows upwards, columns to the
// right, centred on the origin; the camera is 170 units in front of it.
// The settings "/Grid/Steady", "/Grid/Reflect" and "/Grid/Particles" are read
// at every use, so a change shows at once.
//
// Main thread only; Initialize, Destroy and Render need the GL context and
// the process's resource manager.
#pragma once

#include <absl/random/random.h>

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "Tovrel/Game/GlowLayer.h"
#include "Tovrel/Game/ParticleSystem.h"
#include "Tovrel/Game/SceneImageCache.h"
#include "Tovrel/Math/LinearFunction.h"
#include "Tovrel/Zelvane/Client/GameObject/GridMeshes.h"
#include "Tovrel/Zelvane/Client/GameObject/GridObject.h"

namespace Tovrel::Game::Res {
class LitTextureShader;
class SoundSample;
class SpriteShader;
class Texture;
}  // namespace Tovrel::Game::Res

namespace Tovrel::Zelvane::Client::Console {
class Config;
}

namespace Tovrel::Zelvane::Client::GameObject {

class C3DGridObject : public GridObject {
 public:
  // The size of the scene in window pixels (the pointer's coordinates).
  using SceneSizeFunction = std::function<glm::ivec2()>;

  // One spark of a trail or a clearing: dead at life 0 or less, waiting at
  // 1 or more, shown and moving in between.
  struct Spark {
    float life = 0, lifeRate = 0;
    glm::vec3 position{0.0f}, velocity{0.0f}, colour{0.0f};
  };

  // A streak that travels along a line of four and stays at its end.
  struct LineParticleSystem {
    bool active = false;
    float elapsed = 0, duration = 0;                       // seconds
    Math::LinearFunction velocityX, velocityY, velocityZ;  // of the elapsed time
    std::array<Tovrel::Game::ParticleSystem, 5> systems;   // trail sparks, trail glow, head glow, flare, spark
  };

  static constexpr glm::vec3 kCameraPosition{0.0f, 0.0f, 170.0f};
  static constexpr glm::vec3 kLightPosition{-30.0f, 30.0f, 20.0f};
  // The tilt follows the pointer up to this many degrees either way.
  static constexpr float kMaxTilt = 15.0f;

  // Both are kept; the config must outlive the object.
  C3DGridObject(const Console::Config& config, SceneSizeFunction scene_size);
  ~C3DGridObject() override;

  // Empties the display and the effects, loads the media and builds the
  // shaders and meshes. False (after logging why) when the lit program or the
  // grid model cannot be made; the counters fall back to drawn cylinders when
  // their models cannot be read. Throws the resource manager's errors for a
  // missing texture, and "ResourceManager has not yet been initialized."
  bool Initialize() override;
  void Destroy() override;
  void Update(float delta_time) override;
  void Render() const override;
  // Follows the pointer for the tilt.
  void OnEvent(SDL_Event* event) override;

  float RowToYCoord(int row) const override;
  float ColumnToXCoord(int column) const override;
  // Scales the particle effects: 0.7 for the 10 by 10 grid, else 1.
  float GetZoomAmount() const;
  float GetRowSpacing() const;
  float GetColumnSpacing() const;

  // The effects, at grid coordinates (x, y) in the plane z = 0.
  void DrawPuff(float x, float y, const glm::vec3& colour);
  void DrawBlast(float x, float y);
  void DrawLine(float x1, float y1, float x2, float y2);

  // How the glows (puffs, blasts, streaks) are drawn: into a buffer of
  // 1 / `glow_divisor` of the view's resolution (1: straight onto the frame),
  // with every `particle_stride`-th particle (brighter to match).
  struct EffectQuality {
    int glow_divisor = 2;
    int particle_stride = 1;
  };
  // The effects governor's levels, best first: the first is the best look
  // the software renderer keeps at full frame rate in play.
  static constexpr std::array<EffectQuality, 4> kQualityLevels{{{2, 1}, {4, 1}, {4, 2}, {4, 4}}};
  // "/Grid/FullQuality": full resolution and density, whatever the cost.
  static constexpr EffectQuality kFullQuality{1, 1};
  // The quality used from now on instead of the setting and the governor's
  // level (benchmarks and tests).
  void SetEffectQuality(EffectQuality quality) { forced_quality_ = quality; }
  EffectQuality GetEffectQuality() const;
  // A reduced-resolution glow never reaches past this fraction of the view's
  // half-height from its centre (the largest flares, at their peak, are cut).
  static constexpr float kMaxGlowExtent = 1.0f;

  // Whether the grid and its counters at rest are drawn from an image made
  // while they hold still (the default), or drawn directly every frame.
  void SetStillImage(bool on) { still_image_on_ = on; }
  // Whether the last Render drew the still part from its image.
  bool DrewFromStillImage() const { return drew_from_image_; }

  // Current tilt in degrees, about the vertical and the horizontal axis.
  float GetYaw() const { return yaw_; }
  float GetPitch() const { return pitch_; }
  bool HasProceduralCounters() const { return procedural_counters_; }
  int CountActiveLineEffects() const;
  // The model transform of grid and particles alike: the 10 by 10 grid's
  // offset and, unless the view is steady, the tilt.
  glm::mat4 GridTransform() const;

 protected:
  void DropCounter(int type, int row, int column) override;
  void ClearGrid() override;
  void DropFirstLine() override;
  void OnCounterDropped(int type, Counter& counter) override;
  float FallAcceleration() const override { return 1000.0f; }
  float OutOfPictureY() const override { return -100.0f; }
  float DropStartY() const override { return 60.0f; }
  void PlayClearSound() override;
  void PlayLandingSound() override;

 private:
  bool IsTenByTen() const;
  int Rows() const;
  int Columns() const;
  bool ParticlesOn() const;
  bool SteadyView() const;
  glm::vec2 SceneCentre() const;

  // A displayed counter chosen uniformly from all four sequences.
  bool GetRandomCounter(int& type, Counter& counter);
  void CheckLines(int type, const Counter& counter);
  void StartTrailSparks(const Counter& counter, const glm::vec3& colour);
  // Gives every dead spark a new life at a counter drawn by `pick`.
  void StartClearSparks(const std::function<bool(int&, Counter&)>& pick);

  void UpdateParticles(float delta_time);
  void UpdateGridRotation(float delta_time);

  bool CreateGridMesh();
  bool CreateCounterMeshes();
  bool LoadMeshFromModel(const std::string& name, MeshBuffers* mesh);
  void DestroyMeshes();
  void LoadSounds();

  glm::mat4 Projection() const;
  // The grid and the counters, the still part from its image when it holds
  // the scene as it is now.
  void RenderGridAndCounters(const glm::mat4& view, const glm::mat4& projection, const glm::mat4& model) const;
  // Every number the still part's look depends on, into still_key_.
  void MakeStillKey(const glm::mat4& view_projection_model) const;
  // Where the still part lies on the screen: the least and greatest corner,
  // in normalised device coordinates, of its meshes' boxes.
  glm::vec4 StillBounds(const glm::mat4& view_projection, const glm::mat4& model) const;
  // A counter's model transform.
  glm::mat4 CounterTransform(const glm::mat4& model, const Counter& counter, bool moving) const;
  void RenderGridMesh(const glm::mat4& view, const glm::mat4& projection, const glm::mat4& model) const;
  enum class Which : std::uint8_t { All, AtRest, Moving };
  void RenderCounters(const glm::mat4& view, const glm::mat4& projection, const glm::mat4& model, Which which) const;
  void RenderParticles(const glm::mat4& view_projection) const;
  void RenderGlows(const glm::mat4& view_projection) const;
  // A bright spark over each counter of a line of four (with or without particles).
  void RenderMarks(const glm::mat4& view_projection) const;
  // A ring over each white counter, a cross over each black one.
  void RenderShapes(const glm::mat4& view_projection) const;

  const Console::Config& config_;
  SceneSizeFunction scene_size_;
  glm::vec2 mouse_{0.0f};
  std::array<Spark, 50> sparks_{};
  Tovrel::Game::ParticleSystem puff_core_, puff_flare_, blast_core_, blast_flare_;
  std::array<LineParticleSystem, 8> lines_;
  std::shared_ptr<Tovrel::Game::Res::SoundSample> clear_sound_, landing_sound_, line_sound_;
  float yaw_ = 0, pitch_ = 0;
  std::shared_ptr<Tovrel::Game::Res::Texture> ring_texture_, cross_texture_;
  std::shared_ptr<Tovrel::Game::Res::Texture> grid_texture_, reflection_texture_, counter_texture_, spark_texture_,
      flare_texture_, blur_texture_;
  bool sparks_alive_ = false;
  absl::BitGen random_;
  std::unique_ptr<Tovrel::Game::Res::SpriteShader> sprite_shader_;
  std::unique_ptr<Tovrel::Game::Res::LitTextureShader> lit_shader_;
  bool lit_shader_ready_ = false;
  MeshBuffers steady_counter_mesh_, moving_counter_mesh_, grid_mesh_;
  bool procedural_counters_ = false;
  std::optional<EffectQuality> forced_quality_;
  mutable Tovrel::Game::GlowLayer glow_layer_;
  // Reused every frame so that drawing allocates nothing once warmed up.
  mutable std::array<std::vector<Tovrel::Game::Res::SpriteShader::Particle>, 2> glow_batches_;
  bool still_image_on_ = true;
  mutable Tovrel::Game::SceneImageCache still_image_;
  // The key of the last frame's still part, and the one being made.
  mutable Tovrel::Game::SceneImageCache::Key last_still_key_, still_key_;
  mutable bool drew_from_image_ = false;
};

}  // namespace Tovrel::Zelvane::Client::GameObject
