#include "Tovrel/Game/Res/Music.h"

#include <SDL_mixer.h>

#include <climits>
#include <utility>

namespace Tovrel::Game::Res {

bool Music::audio_initialized_ = false;

Music::Music(ReleaseCallback release_callback, Bytes bytes)
    : Resource(std::move(release_callback)), bytes_(std::move(bytes)) {
  if (!audio_initialized_ || bytes_.empty() || bytes_.size() > static_cast<std::size_t>(INT_MAX)) return;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  if (stream != nullptr) music_ = Mix_LoadMUS_RW(stream, 1);
}

Music::~Music() {
  // Freeing a playing music halts it first, so the bytes are not read afterwards.
  if (music_ != nullptr) Mix_FreeMusic(music_);
}

void Music::Play() {
  if (music_ != nullptr) Mix_PlayMusic(music_, 0);
}

void Music::Stop() {
  if (music_ != nullptr) Mix_HaltMusic();
}

}  // namespace Tovrel::Game::Res
