// A music track (OGG) streamed by SDL_mixer from the file's bytes, which the
// music keeps for its whole life.
#pragma once

#include "Tovrel/Game/Res/IFileSystem.h"
#include "Tovrel/Game/Res/Resource.h"

typedef struct _Mix_Music Mix_Music;

namespace Tovrel::Game::Res {

class Music : public Resource {
 public:
  // Set by start-up while the mixer is open. While false, music is made
  // without mixer data and plays nothing.
  static bool audio_initialized_;

  // Takes the file's bytes over; a file the mixer cannot decode gives a silent
  // music, without any message.
  Music(ReleaseCallback release_callback, Bytes bytes);
  ~Music() override;

  // Starts the music, played once; nothing when silent.
  void Play();
  // Halts music playback; nothing when silent.
  void Stop();

  bool IsSilent() const { return music_ == nullptr; }

 private:
  Bytes bytes_;  // the mixer reads them while the music plays
  Mix_Music* music_ = nullptr;
};

}  // namespace Tovrel::Game::Res
