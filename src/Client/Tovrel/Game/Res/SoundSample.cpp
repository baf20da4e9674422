/*
 * Holds one SDL_mixer chunk decoded from an in-memory buffer. A null chunk means the sample is
 * silent, and the destructor frees only a chunk that exists.
 */
#include "Tovrel/Game/Res/SoundSample.h"

#include <SDL_mixer.h>

#include <climits>
#include <utility>

namespace Tovrel::Game::Res {

bool SoundSample::audio_initialized_ = false;

SoundSample::SoundSample(ReleaseCallback release_callback, const Bytes& bytes) : Resource(std::move(release_callback)) {
  // The size limit exists because SDL_RWFromConstMem takes an int size.
  if (!audio_initialized_ || bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return;
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // Passing 1 makes the mixer close the stream itself.
  if (stream != nullptr) chunk_ = Mix_LoadWAV_RW(stream, 1);
}

SoundSample::~SoundSample() {
  if (chunk_ != nullptr) Mix_FreeChunk(chunk_);
}

void SoundSample::Play() {
  if (chunk_ != nullptr) channel_ = Mix_PlayChannel(-1, chunk_, 0);
}

}  // namespace Tovrel::Game::Res
