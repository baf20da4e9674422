// A sound effect (WAV) played through SDL_mixer.
#pragma once

#include "Tovrel/Game/Res/IFileSystem.h"
#include "Tovrel/Game/Res/Resource.h"

struct Mix_Chunk;

namespace Tovrel::Game::Res {

class SoundSample : public Resource {
 public:
  // Set by start-up while the mixer is open. While false, samples are made
  // without mixer data: they load nothing and play nothing.
  static bool audio_initialized_;

  // Decodes `bytes` when audio is on; a file the mixer cannot decode gives a
  // silent sample, without any message.
  SoundSample(ReleaseCallback release_callback, const Bytes& bytes);
  ~SoundSample() override;

  // Plays the sample once on the first free mixer channel; nothing when silent.
  void Play();

  bool IsSilent() const { return chunk_ == nullptr; }
  int GetLastChannel() const { return channel_; }

 private:
  Mix_Chunk* chunk_ = nullptr;
  int channel_ = 0;
};

}  // namespace Tovrel::Game::Res
