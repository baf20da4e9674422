// The start-up and shutdown steps that belong to subsystems built elsewhere
// (configuration and console, resources, screens, in-game console and message
// box). Each does what this build can do and says honestly in the log what
// it cannot. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace Tovrel::Console {
class CommandList;
class Shell;
}  // namespace Tovrel::Console
namespace Tovrel::Game::Res {
class ResourceManager;
}

namespace Tovrel {

// Creates g_config, makes its root the global shell's command list and logs
// "Zelvane version <version name>". Throws std::runtime_error("Could not add
// main shell commands.") on failure.
void CreateConfiguration();
// Safe mode: a 640 by 480 window and nothing read. Otherwise the global shell
// reads GetConfigFilename(); a failure is a WARN record and the settings read
// before it stay. Needs g_config.
void LoadConfiguration(bool safe_mode);

// Whether sound can be played; also the flag of the music and sound classes,
// which do nothing while it is false.
void SetAudioInitialized(bool on);
bool IsAudioInitialized();
// Makes the volume callbacks the change callbacks of SfxVolume and MusicVolume.
void InstallVolumeCallbacks();

// The media file systems over the folder "media" beside the executable (kept
// in g_multilingual_fs, with the Language setting when it is not empty) and a
// resource manager over them. Throws std::exception when the media cannot be
// read (no folder, no or a broken "locale.json"). Needs g_config.
std::unique_ptr<Game::Res::ResourceManager> MakeResourceManager();
// Installs MakeResourceManager's result as the process's resource manager,
// makes OnLanguageChanged the Language callback (and runs it), and lets the
// beep play "Sounds/Terminal/Ding.wav". Returns true; throws std::exception
// on failure.
bool InitResourceManager();
// Adds the console commands (Clear, Help, Quit, History, Bind, DrawFPS,
// ScreenShot; Bind also joins the scene), makes the message box and the
// in-game console, makes the console the shell's terminal and copies the log
// into it. Returns true; throws std::runtime_error("Failed to initialize the
// in-game message box object.") or ("Game terminal initialization failed.")
// or the error of a part that could not be made. Needs g_config, the GL
// context and the resource manager.
bool InitGameSystems();
// The built-in commands, in this order: Clear, Help, Quit, History (of `shell`,
// which must outlive them).
void AddBuiltInCommands(Console::CommandList& root, const Console::Shell& shell);

// Makes the state machine, which enters the first screen (needs everything
// InitGameSystems makes). Throws what a screen's construction throws.
void CreateStateMachine();
// One step of the screens (state changes, network polling).
void StepStateMachine();

// Shutdown steps, in the order GlobalCleanUp calls them.
void DestroyStateMachine();
// Stops copying the log into the in-game console (waits for a record in flight).
void RemoveTerminalAppender();
// Destroys the in-game console and the message box (the shell gets the log
// terminal back).
void DestroyTerminalObject();
// Lets go of everything that holds media or GL objects (the shell's terminal
// and command list, the beep sample, the resource manager and the file
// systems). Run while the GL context and the mixer still exist.
void ReleaseResources();

// Change callbacks of SfxVolume, MusicVolume and Language. The volume
// callbacks clamp their setting to 0..1 (writing the correction back; a value
// that is not a number becomes 0) and apply it to the mixer. The language
// callback does nothing before the media file systems exist and throws
// std::runtime_error("ResourceManager has not yet been initialized.") when
// they exist without a resource manager.
void OnSetSfxVolume();
void OnSetMusicVolume();
void OnLanguageChanged();

}  // namespace Tovrel
