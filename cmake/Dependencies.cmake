# Every dependency comes from the distribution's packages (see scripts/install-deps.sh);
# for Windows, from the prefix that scripts/build-win-deps.sh builds out of their sources.
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(absl REQUIRED)
find_package(glm REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(GLEW REQUIRED)
find_package(SDL2 REQUIRED)
find_package(PkgConfig REQUIRED)
if(WIN32)
  # The static libraries of the Windows prefix, under the names the Linux build uses
  # (SDL's own package names its static library SDL2::SDL2 when it is the only one).
  find_package(SDL2_mixer REQUIRED)
  add_library(PkgConfig::SDL2_MIXER ALIAS SDL2_mixer::SDL2_mixer-static)
else()
  pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
  pkg_check_modules(SPEECHD REQUIRED IMPORTED_TARGET speech-dispatcher)
  # The game server's: Asio, Beast and program options; accounts in SQLite or
  # PostgreSQL with libsodium's password hashes.
  find_package(Boost 1.74 REQUIRED COMPONENTS program_options)
  pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
  pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)
  pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
endif()
# stb: header only; exactly one file of ours defines STB_IMAGE_IMPLEMENTATION, so the
# decoder is built (and instrumented) with the rest of the code.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(zelvane_stb INTERFACE)
target_include_directories(zelvane_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
if(ZELVANE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ZELVANE_BENCH)
  find_package(benchmark REQUIRED)
endif()
