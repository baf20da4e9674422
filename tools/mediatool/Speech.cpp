/*
 * Speech comes from running espeak-ng as a child process whose WAV output goes into a pipe. The
 * pipe is read to its end, the 16-bit samples are pulled out of the WAV's data chunk, and
 * near-silence is trimmed from both ends. RunForOutput spawns the program and collects its output,
 * DecodeStreamedWav walks the RIFF chunks, and Speak builds the command line and rejects an empty
 * result.
 */
#include "Speech.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace Zelvane::MediaTool {

namespace {

// Runs `arguments` (the program found on PATH) and returns its standard output.
std::vector<std::uint8_t> RunForOutput(const std::vector<std::string>& arguments) {
  // Close-on-exec, so that a program started by another thread at the same
  // time does not hold this pipe open.
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("espeak-ng: cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end and the read end is closed, so only
  // the parent reads.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end before reading; otherwise read never sees end-of-file
  // and the loop blocks after the child exits.
  close(pipe_ends[1]);
  std::vector<std::uint8_t> output;
  if (spawned == 0) {
    std::uint8_t buffer[65536];
    ssize_t count = 0;
    while ((count = read(pipe_ends[0], buffer, sizeof buffer)) > 0) output.insert(output.end(), buffer, buffer + count);
  }
  // The read end is closed before a spawn failure is reported, so a failed spawn does not leak the
  // descriptor.
  close(pipe_ends[0]);
  if (spawned != 0) throw std::runtime_error("cannot run " + arguments[0] + " (install the Debian package espeak-ng)");
  int status = 0;
  // The child is reaped only after the pipe is drained. Waiting first could deadlock once the
  // output fills the pipe's buffer.
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(arguments[0] + " failed");
  return output;
}

// The 16-bit mono samples of espeak-ng's WAV output, whose sizes in the
// header may be left unset because it writes to a pipe.
Synth::Signal DecodeStreamedWav(const std::vector<std::uint8_t>& bytes) {
  // Skips the 12-byte RIFF header ("RIFF", total size, "WAVE") to reach the first chunk.
  constexpr std::size_t kFirstChunk = 12;
  std::size_t position = kFirstChunk;
  while (position + 8 <= bytes.size()) {
    const bool is_data = std::memcmp(&bytes[position], "data", 4) == 0;
    // A little-endian 32-bit chunk size. The top byte is widened to uint32 first so that shifting
    // it by 24 cannot overflow int.
    const std::uint32_t size = bytes[position + 4] | bytes[position + 5] << 8 | bytes[position + 6] << 16 |
                               static_cast<std::uint32_t>(bytes[position + 7]) << 24;
    position += 8;
    if (is_data) {
      Synth::Signal samples;
      // The data chunk's own size is ignored and samples run to the end of the bytes, and an odd
      // trailing byte is dropped. For example, bytes 00 80 give -32768, which becomes -1.0.
      for (std::size_t i = position; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<float>(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8)) / 32768.0f);
      return samples;
    }
    // A size that runs past the end ends the loop, which then throws below.
    position += size;
  }
  throw std::runtime_error("espeak-ng gave no sound data");
}

}  // namespace

Synth::Signal Speak(const std::string& text, const SpeechSettings& settings) {
  // Each argument is its own argv entry, so no shell quoting is involved, and "--" makes text that
  // starts with '-' be spoken rather than read as an option.
  const std::vector<std::string> arguments = {"espeak-ng",
                                              "-v",
                                              settings.voice,
                                              "-p",
                                              std::to_string(settings.pitch),
                                              "-s",
                                              std::to_string(settings.words_per_minute),
                                              "-g",
                                              std::to_string(settings.word_gap),
                                              "--stdout",
                                              "--",
                                              text};
  Synth::Signal samples = Synth::Trim(DecodeStreamedWav(RunForOutput(arguments)));
  if (samples.empty()) throw std::runtime_error("espeak-ng said nothing for \"" + text + "\"");
  return samples;
}

}  // namespace Zelvane::MediaTool
