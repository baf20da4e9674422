// The few services of the operating system that the game needs beyond SDL.
//
// Each function has a Linux and a Windows implementation (Linux*.cpp and
// Windows*.cpp; the build picks one set); no other part of the program tests
// for the platform. Where the two differ, the Windows behaviour is given after
// "Windows:". Sockets have their own header (Socket.h).
//
// Threads: every function may be called from any thread unless it says
// otherwise. None of them throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace Tovrel::Platform {

// The per-user folder that holds "config.cfg": $XDG_CONFIG_HOME/Zelvane when
// that variable holds an absolute path, else $HOME/.config/Zelvane. The folder
// is created (with its parents) if missing. Empty when neither variable helps
// or the folder cannot be created; the caller then falls back to its own folder.
// Windows: <the user's roaming application data folder>\Zelvane (CSIDL_APPDATA).
std::optional<std::filesystem::path> GetUserConfigFolder();

// The per-user folder for the log of an installed copy: $XDG_STATE_HOME/Zelvane
// when that variable holds an absolute path, else $HOME/.local/state/Zelvane;
// created like the config folder, empty on the same failures.
// Windows: <the user's local application data folder>\Zelvane (CSIDL_LOCAL_APPDATA).
std::optional<std::filesystem::path> GetUserStateFolder();

// The per-user folder for files the user keeps (screenshots) of an installed
// copy: $XDG_DATA_HOME/Zelvane, else $HOME/.local/share/Zelvane; created like
// the config folder, empty on the same failures.
// Windows: <the user's pictures folder>\Zelvane (CSIDL_MYPICTURES).
std::optional<std::filesystem::path> GetUserDataFolder();

// The per-user folder for kept and named games: on Linux the data folder
// above. Windows: <the user's roaming application data folder>\Zelvane
// (CSIDL_APPDATA), beside the configuration, as games are no pictures.
std::optional<std::filesystem::path> GetUserGamesFolder();

// Writes `text` to `path` (making its folder when missing) through a
// temporary file beside it that then replaces `path`: a crash or a failed
// write leaves the old file whole. False, logged, on any failure.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

// The folder that holds the program's read-only data (the "media" folder, the
// opening books, "icon.bmp"): `executable_folder` itself when "media" sits
// there (a copy run from its build or unpacked folder; this always wins),
// else the first that holds "media" of <executable_folder>/../share/zelvane
// (an installed copy, wherever its prefix) and "zelvane" in each absolute
// entry of $XDG_DATA_DIRS (default "/usr/local/share:/usr/share"); else
// `executable_folder`, where the caller then reports the missing media.
// Windows: always `executable_folder` (the game runs from its unpacked folder).
std::filesystem::path FindDataFolder(const std::filesystem::path& executable_folder);

// The two-letter code of the user's interface language, taken from the first
// non-empty of LC_ALL, LC_MESSAGES and LANG: one of "de", "en", "es", "fr",
// "it", "nl"; any other language (or none, "C", "POSIX") gives "en".
// Windows: the same variables first, then the user's default locale name.
std::string GetUserLanguageCode();

// The same rule applied to one locale name such as "fr_CH.UTF-8".
std::string LanguageCodeOfLocale(std::string_view locale);

// The system's simple beep: the X server's bell when a display can be opened,
// else the terminal bell on standard error when that is a terminal, else
// nothing. Windows: MessageBeep with the default sound.
void Beep();

// Titles of the top-level windows of other programs on the desktop of
// `own_window`, one per program, in the window manager's order (its client
// list; without a window manager, the stacking order of the root's children).
// Windows of this process and windows without a title are left out. Empty when
// the window is not on an X11 display. Main thread only (it talks to SDL's
// display connection).
std::vector<std::string> GetOtherWindowTitles(SDL_Window* own_window);

// A 32-bit identifier of the volume that holds the root file system (its file
// system id). Stable across runs on one machine; empty when it cannot be read.
// Windows: the serial number of the volume that holds the Windows folder.
std::optional<std::uint32_t> GetVolumeSerial();

// This installation's identifier: the content of /etc/machine-id (or of
// /var/lib/dbus/machine-id), spaces trimmed; nothing when neither is readable
// or both are empty. Stable across runs; not secret, but the caller digests
// it before it leaves the machine.
// Windows: the MachineGuid value of HKLM\SOFTWARE\Microsoft\Cryptography.
std::optional<std::string> GetMachineId();

// The certificates (DER, one per item) of the system's trusted root store
// that OpenSSL does not find by itself: on Windows the "ROOT" store of the
// current user (which includes the machine's); empty on Linux, where
// OpenSSL's default paths are the system's store. Unreadable entries are
// skipped.
std::vector<std::string> GetSystemRootCertificates();

// Opens an "http://" or "https://" address in the user's browser. Any other
// scheme is refused (false, logged) so that text from outside cannot start an
// arbitrary handler. False, logged, when the desktop cannot open it.
bool OpenUrl(const std::string& url);

// A readable text for a socket error code (an errno value; Windows: a
// Winsock error code such as WSAECONNREFUSED).
std::string GetSocketErrorText(int error_code);

// Keeps every shared library loaded now from being unloaded until the
// process ends (the GL driver is otherwise unloaded when SDL quits), so that
// what a leak checker reports at exit still names its library. Call once,
// just before shutting SDL down; harmless when nothing checks. Windows: does
// nothing (no leak checker runs there).
void KeepSharedLibrariesLoaded();

}  // namespace Tovrel::Platform
