# Cross build for Windows x86-64 with Debian's MinGW-w64 compilers (posix thread model,
# so std::thread and std::mutex work). The libraries come from the prefix that
# scripts/build-win-deps.sh builds; pass it as -DZELVANE_WIN64_PREFIX=<dir> (or in the
# environment variable of the same name).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_AR ${_triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triple}-ranlib CACHE FILEPATH "")

if(NOT ZELVANE_WIN64_PREFIX AND DEFINED ENV{ZELVANE_WIN64_PREFIX})
  set(ZELVANE_WIN64_PREFIX $ENV{ZELVANE_WIN64_PREFIX})
endif()
if(NOT ZELVANE_WIN64_PREFIX)
  message(FATAL_ERROR "Set ZELVANE_WIN64_PREFIX to the prefix printed by scripts/build-win-deps.sh")
endif()
# try_compile projects read this file again; they need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELVANE_WIN64_PREFIX)

set(CMAKE_FIND_ROOT_PATH ${ZELVANE_WIN64_PREFIX} /usr/${_triple})
set(CMAKE_PREFIX_PATH ${ZELVANE_WIN64_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${ZELVANE_WIN64_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Every library is static and so is the compiler's runtime: the executables need only
# the DLLs that come with Windows.
set(BUILD_SHARED_LIBS OFF CACHE BOOL "")
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(GLEW_USE_STATIC_LIBS TRUE)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and gtest's discovery) run under Wine.
find_program(ZELVANE_WINE NAMES wine64 wine)
if(ZELVANE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZELVANE_WINE})
endif()
