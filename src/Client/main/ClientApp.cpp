/*
 * Starts the client and shuts it down as one sequence of stages. GlobalInit runs them in a fixed
 * order: logging, working folder, configuration, SDL core, audio, window and GL context, mixer,
 * resources and game systems. Each required stage rewraps its failure as a std::runtime_error with
 * a stage-specific message, while audio failures are only logged and clear the audio flag.
 * GlobalCleanUp reverses the stages and copes with stages that never ran, so the constructor can
 * call it after a partial start and the destructor after a full one. The GL context lives in this
 * file's g_gl_context and the window in the shared g_sdl_window.
 */
#include "ClientApp.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "Globals.h"
#include "Subsystems.h"
#include "Tovrel/Log/Log.h"
#include "Tovrel/Platform/Platform.h"
#include "Tovrel/Zelvane/Client/Console/Config.h"

namespace Tovrel {
namespace {

// Set by CreateSdlWindow and deleted by GlobalCleanUp before the window. CreateSdlWindow resets it
// to null when GLEW fails, so cleanup does not delete it a second time.
SDL_GLContext g_gl_context = nullptr;

// Turns a null C string from SDL, GLEW or GL into the text "null", so the log formatting never
// receives a null pointer. The void parameter accepts both char and GLubyte strings.
const char* OrNull(const void* text) {
  return text ? static_cast<const char*>(text) : "null";
}

void StartLogging(bool verbose) {
  Log::Settings settings;
  // Verbose runs log down to Debug; otherwise Info is the lowest severity written.
  settings.max_severity = verbose ? Log::Severity::Debug : Log::Severity::Info;
  settings.file_name = GetLogFilename();
  Log::Init(settings);
}

void StartSdl() {
  LOGI("------------- Initializing SDL -------------");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(fmt::format("SDL initialization failed: {}", SDL_GetError()));
}

// Audio is optional: safe mode skips it entirely, and a failing SDL audio init only warns. The
// flag stored here gates StartMixer and the mixer shutdown in GlobalCleanUp.
void StartAudioSubsystem(bool safe_mode) {
  bool on = false;
  if (!safe_mode) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      LOGI("Audio driver: {}", OrNull(SDL_GetCurrentAudioDriver()));
      on = true;
    } else {
      LOGW("Audio initialization failed: {}", SDL_GetError());
    }
  }
  if (!on) LOGW("Audio was not initialized");
  SetAudioInitialized(on);
}

void StartVideo() {
  LOGI("------------------- Initializing video ------------------");
  try {
    g_sdl_window = CreateSdlWindow();
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // g_window_width and g_window_height were filled by CreateSdlWindow, so the first viewport
    // matches the real window. For example, a 1920x1080 window gives a 1440x1080 viewport at x
    // 240.
    ResizeGLScene(g_window_width, g_window_height);
  } catch (const std::exception& e) {
    throw std::runtime_error(fmt::format("Video error: {}", e.what()));
  } catch (...) {
    throw std::runtime_error("Unknown video error: Terminating.");
  }
}

void StartMixer() {
  if (!IsAudioInitialized()) return;
  LOGI("------------- Initializing the audio system -------------");
  try {
    const int wanted = MIX_INIT_OGG;
    const int got = Mix_Init(wanted);
    if (got != wanted)
      LOGW("Failed to initialize all audio formats: Wanted {} got {}: {}", wanted, got, Mix_GetError());
    // Opens at 44100 Hz with native-order 16-bit stereo samples and 2048-sample chunks. A failure
    // here clears the audio flag, so GlobalCleanUp does not close a mixer that never opened; a
    // partial Mix_Init only warns.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
      LOGW("Failed to open audio: {}", Mix_GetError());
      SetAudioInitialized(false);
      return;
    }
    OnSetSfxVolume();
    OnSetMusicVolume();
    InstallVolumeCallbacks();
    OnSetSfxVolume();
    OnSetMusicVolume();
  } catch (const std::exception& e) {
    LOGW("Audio error: {}", e.what());
  }
}

bool StartResourceManager() {
  LOGI("------------- Initializing resource manager -------------");
  try {
    return InitResourceManager();
  } catch (const std::exception& e) {
    throw std::runtime_error(fmt::format("Failed to load media resources: {}", e.what()));
  }
}

bool StartGameSystems() {
  LOGI("------------- Initializing the game systems -------------");
  // The window-state flags start unminimized, focused and out of boss mode before the game systems
  // exist.
  g_is_minimized = false;
  g_bGotFocus = true;
  g_is_boss_mode = false;
  try {
    return InitGameSystems();
  } catch (const std::exception& e) {
    throw std::runtime_error(fmt::format("Game system initialization error: {}", e.what()));
  } catch (...) {
    throw std::runtime_error("Unknown game system initialization error: Terminating.");
  }
}

// Logging comes first so every later stage can log. The configuration must exist before
// StartVideo, because CreateSdlWindow throws without g_config. SDL core precedes audio and the
// window, and the mixer depends on the flag that StartAudioSubsystem sets. The game systems come
// last because they use g_config's command root and the viewport size.
void GlobalInit(bool verbose, bool safe_mode) {
  StartLogging(verbose);
  // The data folder: the computer player reads its opening books by their bare names.
  std::filesystem::current_path(std::filesystem::path(GetDataPath()));
  CreateConfiguration();
  LoadConfiguration(safe_mode);
  StartSdl();
  StartAudioSubsystem(safe_mode);
  StartVideo();
  StartMixer();
  StartResourceManager();
  StartGameSystems();
  LOGI("------------- Initialization complete -------------");
}

void GlobalCleanUp() {
  // The log sink is removed before the in-game console is destroyed below, so no log line is
  // handed to a console that is being torn down.
  DestroyStateMachine();
  RemoveTerminalAppender();
  try {
    // Exceptions from the scene, GUI, resource and mixer teardown are logged here rather than
    // thrown, which keeps the destructor from throwing.
    g_scene_manager.RemoveAllObjects();
    if (g_message_box_object) g_message_box_object->Destroy();
    DestroyTerminalObject();
    ReleaseResources();
    if (IsAudioInitialized()) {
      Mix_CloseAudio();
      Mix_Quit();
      SetAudioInitialized(false);
    }
    // The context is deleted before the window, and each pointer is nulled, so a repeated
    // GlobalCleanUp finds nothing left to free.
    if (g_gl_context) SDL_GL_DeleteContext(g_gl_context);
    g_gl_context = nullptr;
    if (g_sdl_window) SDL_DestroyWindow(g_sdl_window);
    g_sdl_window = nullptr;
  } catch (const std::exception& e) {
    LOGE("Shutdown error: {}", e.what());
  } catch (...) {
    LOGE("Unknown shutdown error.");
  }
  Platform::KeepSharedLibrariesLoaded();  // leak reports at exit keep naming the GL driver
  try {
    // SDL_Quit sits outside the try above, so SDL still shuts down when an earlier step threw;
    // anything it throws is swallowed.
    SDL_Quit();
  } catch (...) {
  }
}

void SetWindowIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_LoadBMP(GetPathOfDataFile("icon.bmp").c_str());
  if (!icon) {
    LOGW("Failed to load the icon.");
    return;
  }
  SDL_SetColorKey(icon, SDL_TRUE, 2);
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);  // SDL keeps its own copy
}

// Rounds half away from zero, so a configured 799.5 becomes 800 pixels.
int RoundedPixels(float value) {
  return static_cast<int>(std::lround(value));
}

}  // namespace

SDL_Window* CreateSdlWindow() {
  if (!g_config) throw std::logic_error("The window needs the configuration.");
  LOGI("Full-screen mode (y/n)?");
  g_is_fullscreen = *g_config->FullScreen;
  LOGI("{}", g_is_fullscreen ? "Yes" : "No");

  // The window is always resizable; full screen takes the desktop's current resolution instead of
  // switching the display mode.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (g_is_fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  LOGI("Initializing SDL video with ({}) flags.", flags);

  // Requests a 2.1 compatibility-profile context; these attributes must be set before
  // SDL_GL_CreateContext below to take effect.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);

  SDL_Window* window =
      SDL_CreateWindow("Zelvane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       RoundedPixels(*g_config->ScreenWidth), RoundedPixels(*g_config->ScreenHeight), flags);
  if (!window) throw std::runtime_error(fmt::format("Video mode set failed: {}", SDL_GetError()));

  SDL_GetWindowSize(window, &g_window_width, &g_window_height);
  // A window reported as zero wide or high falls back to 800x600, the same size as the viewport
  // globals' defaults.
  if (g_window_width == 0 || g_window_height == 0) {
    g_window_width = 800;
    g_window_height = 600;
    SDL_SetWindowSize(window, g_window_width, g_window_height);
  }
  LOGI("Window size: {}x{}", g_window_width, g_window_height);

  SetWindowIcon(window);

  g_gl_context = SDL_GL_CreateContext(window);
  if (!g_gl_context) {
    // The error text is copied first, because SDL_DestroyWindow may replace SDL's error string.
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window);
    throw std::runtime_error(fmt::format("Failed to create OpenGL context: {}", error));
  }
  // On failure the context and the window made here are released before throwing. g_sdl_window is
  // not yet set, so GlobalCleanUp could not reach this window.
  if (GLenum status = glewInit(); status != GLEW_OK) {
    std::string error = OrNull(glewGetErrorString(status));
    SDL_GL_DeleteContext(g_gl_context);
    g_gl_context = nullptr;
    SDL_DestroyWindow(window);
    throw std::runtime_error(fmt::format("Failed to initialize Glew (OpenGL extensions): {}", error));
  }

  LOGI("Video driver: {}", OrNull(SDL_GetCurrentVideoDriver()));
  LOGI("OpenGL version: {}", OrNull(glGetString(GL_VERSION)));
  LOGI("OpenGL renderer: {}", OrNull(glGetString(GL_RENDERER)));
  return window;
}

ClientApp::ClientApp(const std::string& /*program_path*/, bool verbose, bool safe_mode) {
  try {
    GlobalInit(verbose, safe_mode);
  } catch (...) {
    // The destructor will not run: undo the stages that did, so that nothing
    // (textures, the mixer, the window) is torn down after SDL at exit.
    GlobalCleanUp();
    throw;
  }
}

ClientApp::~ClientApp() {
  GlobalCleanUp();
}

// RunClient polls this between MainLoop calls.
bool ClientApp::IsRunning() const {
  return g_keep_running;
}

}  // namespace Tovrel
