// Drawing the 3D grid: the counters in two instanced calls (steady and
// moving), the lit grid mesh (one instance) and the particles, all with one
// model transform. While the view and the counters at rest hold still, the
// grid and those counters come from an image of them made offscreen.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "Tovrel/Game/QualityGovernor.h"
#include "Tovrel/Game/Res/LitTextureShader.h"
#include "Tovrel/Game/Res/SpriteShader.h"
#include "Tovrel/Game/Res/Texture.h"
#include "Tovrel/Game/ScopedGl.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"
#include "Tovrel/Zelvane/Client/GameObject/C3DGridObject.h"

namespace Tovrel::Zelvane::Client::GameObject {

using Connect4Grid::CounterType;
using Tovrel::Game::ScopedCapability;
using Tovrel::Game::Res::CounterInstance;
using Tovrel::Game::Res::LitTextureShader;

namespace {

// The models are built with z upwards; the world has y upwards.
const glm::mat4 kModelUpright = glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
// Turns the drawn cylinder's axis (z) to the models' axis (towards the player)
// and its y to the models' upward z.
const glm::mat4 kCylinderFacingPlayer = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));

// Draws the 3D grid each frame with one model transform for everything. The grid and counters are
// drawn under the depth test first, then the sparks and glows (when shown), the rings and crosses,
// and the marks over lines of four. The steady view uses an orthographic projection with no tilt;
// otherwise a 45 degree perspective is used. While every number that the grid's and the resting
// counters' look depends on stays the same from one frame to the next, those parts are drawn once
// into a cached image and composited, and only the moving counters are drawn on top. Glows are
// batched per texture and may pass through a reduced-resolution layer chosen by GetEffectQuality.
GLuint NameOf(const std::shared_ptr<Tovrel::Game::Res::Texture>& texture) {
  return texture ? texture->GetName() : 0;
}

// Leaves the given unit active; a null texture unbinds it.
void BindTexture(GLenum unit, const std::shared_ptr<Tovrel::Game::Res::Texture>& texture) {
  glActiveTexture(unit);
  glBindTexture(GL_TEXTURE_2D, texture ? texture->GetName() : 0);
}

}  // namespace

glm::mat4 C3DGridObject::Projection() const {
  // The view is 140 units tall and 4:3 wide, about ±93.3 across, and the depth range 1 to 2000
  // covers the grid 170 units from the camera.
  if (SteadyView()) return glm::ortho(-70.0f * 4.0f / 3.0f, 70.0f * 4.0f / 3.0f, -70.0f, 70.0f, 1.0f, 2000.0f);
  return glm::perspective(glm::radians(45.0f), 4.0f / 3.0f, 1.0f, 1000.0f);
}

glm::mat4 C3DGridObject::GridTransform() const {
  glm::mat4 model(1.0f);
  if (Rows() == 10) model = glm::translate(model, glm::vec3(0.0f, -7.0f, 0.0f));
  // A steady view is drawn untilted, whatever tilt was left from before.
  if (SteadyView()) return model;
  model = glm::rotate(model, glm::radians(yaw_), glm::vec3(0.0f, 1.0f, 0.0f));
  // Each point is pitched first, then yawed, then moved, because glm::rotate multiplies on the
  // right.
  return glm::rotate(model, glm::radians(pitch_), glm::vec3(1.0f, 0.0f, 0.0f));
}

void C3DGridObject::Render() const {
  const glm::mat4 projection = Projection();
  // The camera at (0, 0, 170) looking along -z reduces to a plain translation.
  const glm::mat4 view = glm::translate(glm::mat4(1.0f), -kCameraPosition);
  const glm::mat4 model = GridTransform();
  {
    // Depth testing holds only for the solid meshes; the sprites drawn afterwards set their own
    // state.
    ScopedCapability depth(GL_DEPTH_TEST, true);
    RenderGridAndCounters(view, projection, model);
  }
  if (ParticlesOn()) RenderParticles(projection * view * model);
  if (HasShapes()) RenderShapes(projection * view * model);
  RenderMarks(projection * view * model);
  glActiveTexture(GL_TEXTURE0);
}

void C3DGridObject::MakeStillKey(const glm::mat4& view_projection_model) const {
  auto& key = still_key_;
  key.clear();
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) key.push_back(view_projection_model[column][row]);
  key.push_back(*config_.Reflect ? 1.0f : 0.0f);
  key.push_back(procedural_counters_ ? 1.0f : 0.0f);
  key.push_back(static_cast<float>(Rows()));
  key.push_back(static_cast<float>(Columns()));
  // Then come six numbers per resting counter: type, x, y and the colour with glow, so a fading
  // glow changes the key too. Moving counters are left out because they are drawn every frame
  // anyway.
  for (std::size_t type = 0; type < GetCounters().size(); ++type)
    for (const Counter& counter : GetCounters()[type]) {
      if (!IsAtRest(counter)) continue;
      const glm::vec3 colour = GetCountersColor(static_cast<int>(type)) + counter.glow;
      key.insert(key.end(), {static_cast<float>(type), counter.x, counter.y, colour.r, colour.g, colour.b});
    }
}

glm::vec4 C3DGridObject::StillBounds(const glm::mat4& view_projection, const glm::mat4& model) const {
  // Starts inverted (least at 1, greatest at -1) so that the first corner sets both.
  glm::vec4 bounds(1.0f, 1.0f, -1.0f, -1.0f);
  bool behind = false;
  auto add_box = [&](const glm::mat4& transform, const MeshBuffers& mesh) {
    for (int corner = 0; corner < 8; ++corner) {
      // Bits 0, 1 and 2 of the corner pick the highest or lowest x, y and z; for example, corner 5
      // is (highest x, lowest y, highest z).
      const glm::vec3 point((corner & 1) != 0 ? mesh.highest.x : mesh.lowest.x,
                            (corner & 2) != 0 ? mesh.highest.y : mesh.lowest.y,
                            (corner & 4) != 0 ? mesh.highest.z : mesh.lowest.z);
      const glm::vec4 clip = view_projection * transform * glm::vec4(point, 1.0f);
      behind = behind || clip.w <= 0.0f;
      const glm::vec2 device = glm::vec2(clip) / clip.w;
      bounds = glm::vec4(glm::min(glm::vec2(bounds), device), glm::max(glm::vec2(bounds.z, bounds.w), device));
    }
  };
  // The box uses the same upright turn as RenderGridMesh; each resting counter then adds its
  // steady-mesh box.
  add_box(model * kModelUpright, grid_mesh_);
  for (const auto& sequence : GetCounters())
    for (const Counter& counter : sequence)
      if (IsAtRest(counter)) add_box(CounterTransform(model, counter, false), steady_counter_mesh_);
  // A corner behind the eye has no place on the screen: all of it may be covered.
  return behind ? glm::vec4(-1.0f, -1.0f, 1.0f, 1.0f) : bounds;
}

void C3DGridObject::RenderGridAndCounters(const glm::mat4& view, const glm::mat4& projection,
                                          const glm::mat4& model) const {
  drew_from_image_ = false;
  if (still_image_on_ && lit_shader_ready_ && !grid_mesh_.IsEmpty()) {
    MakeStillKey(projection * view * model);
    bool ready = still_image_.Holds(still_key_);
    // A scene that changed since the last frame (the view tilting) is likely
    // to change again: the image is made once it has held still a frame.
    if (!ready && still_key_ == last_still_key_ &&
        still_image_.Begin(still_key_, StillBounds(projection * view, model))) {
      // The image is drawn in the direct path's order, resting counters first and then the grid.
      // If Begin fails, drawing falls through to the direct path below.
      RenderCounters(view, projection, model, Which::AtRest);
      RenderGridMesh(view, projection, model);
      still_image_.End();
      ready = true;
    }
    // last_still_key_ now holds this frame's key, and the old buffer is reused as still_key_,
    // which the next MakeStillKey clears. While tilting, each key differs and the direct path
    // runs; on the first frame after the tilt stops, the keys match and the image is made.
    std::swap(last_still_key_, still_key_);
    if (ready) {
      still_image_.Composite();
      // The image holds no moving counters, so they are drawn over it each frame.
      RenderCounters(view, projection, model, Which::Moving);
      drew_from_image_ = true;
      return;
    }
  }
  // Counters first: the depth test then spares shading the grid behind them.
  RenderCounters(view, projection, model, Which::All);
  RenderGridMesh(view, projection, model);
}

void C3DGridObject::RenderGridMesh(const glm::mat4& view, const glm::mat4& projection, const glm::mat4& model) const {
  if (!lit_shader_ready_ || grid_mesh_.IsEmpty()) return;
  // 0.4 is the reflection strength passed to the shader. With reflections off, unit 1 is unbound
  // and zero is passed.
  const float reflection = *config_.Reflect ? 0.4f : 0.0f;
  ScopedCapability no_blending(GL_BLEND, false);
  BindTexture(GL_TEXTURE1, reflection > 0.0f ? reflection_texture_ : nullptr);
  BindTexture(GL_TEXTURE0, grid_texture_);
  // One instance, so that the grid gets the instanced program's variants
  // (without reflection when reflections are off).
  const LitTextureShader::LightingParams lighting{
      kLightPosition, glm::vec3(1.0f), glm::vec3(0.4f), kCameraPosition, reflection, false, grid_mesh_.flatNormals};
  // This is the grid's single instance: the upright model under the grid transform, in white.
  const CounterInstance grid{model * kModelUpright, glm::vec4(1.0f)};
  lit_shader_->RenderInstanced(view, projection, lighting, grid_mesh_.vertexArray, grid_mesh_.vertexCount, {&grid, 1});
}

glm::mat4 C3DGridObject::CounterTransform(const glm::mat4& model, const Counter& counter, bool moving) const {
  // The counter is placed at its (x, y) in the plane z = 0 and turned upright like the grid model.
  const glm::mat4 instance = glm::translate(model, glm::vec3(counter.x, counter.y, 0.0f)) * kModelUpright;
  if (!procedural_counters_) return instance;
  // The drawn cylinder lies like the models: a disc facing the player, 0.42 of
  // its radius thick, stretched upwards while it falls.
  const float radius =
      std::min(Columns() > 1 ? 0.35f * GetColumnSpacing() : 0.35f, Rows() > 1 ? 0.45f * GetRowSpacing() : 0.45f);
  // With 7 columns and 6 rows, the radius is min(0.35 * 17, 0.45 * 14.96) = min(5.95, 6.73) =
  // 5.95, so the disc is 2.5 thick and 10% taller while moving. A single row or column uses the
  // bare factors.
  return glm::scale(instance * kCylinderFacingPlayer,
                    glm::vec3(radius, radius * (moving ? 1.1f : 1.0f), 0.42f * radius));
}

void C3DGridObject::RenderCounters(const glm::mat4& view, const glm::mat4& projection, const glm::mat4& model,
                                   Which which) const {
  if (!lit_shader_ready_ || (steady_counter_mesh_.IsEmpty() && moving_counter_mesh_.IsEmpty())) return;
  ScopedCapability no_blending(GL_BLEND, false);
  BindTexture(GL_TEXTURE1, nullptr);
  BindTexture(GL_TEXTURE0, counter_texture_);
  const float row_spacing = GetRowSpacing();
  std::vector<CounterInstance> steady, moving;
  for (std::size_t type = 0; type < GetCounters().size(); ++type)
    for (const Counter& counter : GetCounters()[type]) {
      // With AtRest or Moving, only counters whose IsAtRest result matches are kept.
      if (which != Which::All && IsAtRest(counter) != (which == Which::AtRest)) continue;
      // A counter more than a tenth of a row from its target (1.496 units with 6 rows) uses the
      // moving mesh. This split is separate from the IsAtRest filter above.
      const bool is_moving = std::abs(counter.y - counter.targetY) > row_spacing / 10.0f;
      const glm::mat4 instance = CounterTransform(model, counter, is_moving);
      // Clamped for drawing only; the still key uses the unclamped sum.
      const glm::vec3 colour = glm::clamp(GetCountersColor(static_cast<int>(type)) + counter.glow, 0.0f, 1.0f);
      (is_moving ? moving : steady).push_back({instance, glm::vec4(colour, 1.0f)});
    }
  // Two instanced calls are made, one per mesh, even when a list is empty.
  for (const auto& [instances, mesh] : {std::pair{&steady, &steady_counter_mesh_}, {&moving, &moving_counter_mesh_}}) {
    const LitTextureShader::LightingParams lighting{
        kLightPosition, glm::vec3(1.0f), glm::vec3(0.5f), kCameraPosition, 0.0f, true, mesh->flatNormals};
    lit_shader_->RenderInstanced(view, projection, lighting, mesh->vertexArray, mesh->vertexCount, *instances);
  }
}

void C3DGridObject::RenderMarks(const glm::mat4& view_projection) const {
  // Drawn whether or not particles are on, and without depth so the counters never hide the marks.
  if (!sprite_shader_ || GetMarkedCells().empty()) return;
  std::vector<Tovrel::Game::Res::SpriteShader::Particle> marks;
  // The mark is 0.45 of a column gap, which is 7.65 units on the 7-column grid.
  const float size = 0.45f * GetColumnSpacing();
  for (const auto& sequence : GetCounters())
    for (const Counter& counter : sequence)
      if (IsMarked(counter))
        marks.push_back({glm::vec3(counter.x, counter.y, 0.0f), glm::vec4(1.0f, 0.9f, 0.45f, 1.0f), size});
  ScopedCapability no_depth(GL_DEPTH_TEST, false);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spark_texture_ ? spark_texture_->GetName() : 0);
  sprite_shader_->RenderParticles(view_projection, marks);
}

void C3DGridObject::RenderShapes(const glm::mat4& view_projection) const {
  if (!sprite_shader_ || !ring_texture_ || !cross_texture_) return;
  // The shape is 0.55 of a column gap, which is 9.35 units with 7 columns. Only the White and
  // Black sequences get shapes.
  const float size = 0.55f * GetColumnSpacing();
  ScopedCapability no_depth(GL_DEPTH_TEST, false);
  glActiveTexture(GL_TEXTURE0);
  for (const auto& [type, texture] :
       {std::pair{CounterType::White, ring_texture_.get()}, std::pair{CounterType::Black, cross_texture_.get()}}) {
    std::vector<Tovrel::Game::Res::SpriteShader::Particle> shapes;
    for (const Counter& counter : GetCounters()[static_cast<std::size_t>(type)])
      shapes.push_back({glm::vec3(counter.x, counter.y, 0.0f), glm::vec4(0.9f, 0.9f, 0.9f, 1.0f), size});
    glBindTexture(GL_TEXTURE_2D, texture->GetName());
    sprite_shader_->RenderParticles(view_projection, shapes);
  }
}

void C3DGridObject::RenderParticles(const glm::mat4& view_projection) const {
  if (!sprite_shader_) return;
  glActiveTexture(GL_TEXTURE0);
  if (sparks_alive_) {
    // Small and hidden by the counters they fall behind: drawn at full resolution with depth.
    ScopedCapability depth(GL_DEPTH_TEST, true);
    std::vector<Tovrel::Game::Res::SpriteShader::Particle> shown;
    for (const Spark& spark : sparks_)
      if (spark.life > 0.0f && spark.life < 1.0f)
        shown.push_back({spark.position, glm::vec4(spark.colour, 1.0f), 4.0f * std::sqrt(spark.life)});
    glBindTexture(GL_TEXTURE_2D, spark_texture_ ? spark_texture_->GetName() : 0);
    sprite_shader_->RenderParticles(view_projection, shown);
  }
  RenderGlows(view_projection);
}

C3DGridObject::EffectQuality C3DGridObject::GetEffectQuality() const {
  // Precedence runs from a forced quality, to the full-quality setting, to the governor's level
  // clamped to the table: level 7 gives {4, 4}, and a negative level gives {2, 1}.
  if (forced_quality_) return *forced_quality_;
  if (*config_.FullQuality) return kFullQuality;
  const int level = std::clamp(Tovrel::Game::EffectsGovernor().Level(), 0, static_cast<int>(kQualityLevels.size()) - 1);
  return kQualityLevels[static_cast<std::size_t>(level)];
}

void C3DGridObject::RenderGlows(const glm::mat4& view_projection) const {
  const EffectQuality quality = GetEffectQuality();
  // The extent limit applies only to reduced-resolution drawing; at full resolution, zero is
  // passed.
  const Tovrel::Game::SpriteView view{view_projection, quality.glow_divisor > 1 ? kMaxGlowExtent : 0.0f};
  // One instanced draw per texture: the glows add up, so their order does not matter.
  // Plain references, not a structured binding: the lambda below captures them.
  auto& blur = glow_batches_[0];
  auto& flare = glow_batches_[1];
  blur.clear();
  flare.clear();
  glm::vec4 bounds(1.0f, 1.0f, -1.0f, -1.0f);
  auto gather = [&](const Tovrel::Game::ParticleSystem& system) {
    // Systems are sorted by GL texture name: those using the flare texture go to the flare batch,
    // and all others go to blur.
    auto& batch = system.texture == NameOf(flare_texture_) ? flare : blur;
    // AppendInstances also widens bounds, which is then passed to the offscreen layer's Begin.
    system.AppendInstances(view, quality.particle_stride, batch, &bounds);
  };
  for (const auto* system : {&puff_core_, &puff_flare_, &blast_core_, &blast_flare_}) gather(*system);
  for (const LineParticleSystem& line : lines_)
    if (line.active)
      for (const auto& system : line.systems) gather(system);
  // With no glow at all, neither the batches nor the layer are touched.
  if (blur.empty() && flare.empty()) return;
  ScopedCapability no_depth(GL_DEPTH_TEST, false);
  // Without the reduced layer (divisor 1, or a failed Begin), the batches go straight onto the
  // frame.
  const bool offscreen = quality.glow_divisor > 1 && glow_layer_.Begin(quality.glow_divisor, bounds);
  for (const auto& [batch, texture] : {std::pair{&blur, blur_texture_.get()}, {&flare, flare_texture_.get()}}) {
    glBindTexture(GL_TEXTURE_2D, texture ? texture->GetName() : 0);
    sprite_shader_->RenderParticles(view_projection, *batch);
  }
  // End and Composite run only after a Begin that succeeded.
  if (!offscreen) return;
  glow_layer_.End();
  glow_layer_.Composite();
}

}  // namespace Tovrel::Zelvane::Client::GameObject
