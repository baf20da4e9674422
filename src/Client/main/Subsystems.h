// The start-up and shutdown steps that belong to subsystems built elsewhere
// (configuration and console, resources, screens, in-game console and message
// box). Each does what this build can do and says honestly in the log what
// it cannot. Main thread only.
#pragma once

namespace Tovrel {

// Creates the configuration and its root command list and logs the version.
// Throws std::runtime_error("Could not add main shell commands.") on failure.
void CreateConfiguration();
// Safe mode: a 640 by 480 window and nothing read. Otherwise reads the
// configuration file; a failure is a WARN record and the defaults stay.
void LoadConfiguration(bool safe_mode);

// Whether sound can be played (the music and sound classes do nothing while false).
void SetAudioInitialized(bool on);
bool IsAudioInitialized();
// Makes the two volume callbacks follow their settings.
void InstallVolumeCallbacks();

// Builds the media file systems and the resource manager. Returns false when
// this build has none (logged); throws std::exception on a real failure.
bool InitResourceManager();
// Adds the built-in commands, the message box, the state machine, the in-game
// console and its log sink. Returns false when this build has none of them
// (logged); throws std::exception on a real failure.
bool InitGameSystems();

// One step of the screens (state changes, network polling).
void StepStateMachine();

// Shutdown steps, in the order GlobalCleanUp calls them.
void DestroyStateMachine();
void RemoveTerminalAppender();
void DestroyTerminalObject();

// Change callbacks of SfxVolume, MusicVolume and Language.
void OnSetSfxVolume();
void OnSetMusicVolume();
void OnLanguageChanged();

}  // namespace Tovrel
