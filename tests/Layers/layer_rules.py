#!/usr/bin/env python3
"""The never-rules of the source tree, checked on every #include and #if.

Usage: layer_rules.py <source root>        exit 0 when the tree keeps every rule,
                                           1 with one line per broken rule
       layer_rules.py --self-test          each rule must catch its own example

docs/ARCHITECTURE.md explains the layers these rules protect.
"""
import pathlib
import re
import sys
import tempfile

# Libraries that must build without a window, a GL context or the screens:
# the server and the solver link them, and their tests run headless.
HEADLESS = {
    "model": ["src/Client/Tovrel/Zelvane/Connect4Grid", "src/Client/Tovrel/Zelvane/GameRules.*",
              "src/Client/Tovrel/Zelvane/GridFactory.*", "src/Client/Tovrel/Zelvane/GameRecord.*",
              "src/Client/Tovrel/Zelvane/Variants.*", "src/Client/Tovrel/Zelvane/PlayerColour.h",
              "src/Client/Tovrel/Zelvane/Player.h"],
    "AI": ["src/Client/Tovrel/Zelvane/AI"],
    "console": ["src/Client/Tovrel/Console"],
    "solver": ["src/Solver"],
    "server core": ["src/Server/Tovrel/Server/*.h", "src/Server/Tovrel/Server/Lobby*.cpp",
                    "src/Server/Tovrel/Server/Game.cpp", "src/Server/Tovrel/Server/Accounts.cpp",
                    "src/Server/Tovrel/Server/Packet.cpp", "src/Server/Tovrel/Server/UserName.cpp"],
    "network vocabulary": ["src/Client/Tovrel/Net/Action.*", "src/Client/Tovrel/Net/TokenBucket.h",
                           "src/Client/Tovrel/Net/ChatBudget.h", "src/Client/Tovrel/Net/IConnection.h"],
    "settings": ["src/Client/Tovrel/Zelvane/Client/Console/Config.*"],
    "line editor": ["src/Client/Tovrel/Zelvane/Client/GUI/LineEditor.*"],
    "screen model": ["src/Client/Tovrel/Zelvane/Client/ScreenModel"],
}
DRAWING_INCLUDE = re.compile(r'#\s*include\s*[<"](SDL|GL/|GLES|Tovrel/Zelvane/Client/|Tovrel/Game/|Tovrel/Platform/)')
# The game's own headless pieces, which the last three layers above may use
# (the lower ones may not: that would be an arrow running up).
MAY_USE_HEADLESS_CLIENT = {"settings", "line editor", "screen model"}
HEADLESS_CLIENT_INCLUDE = re.compile(
    r'#\s*include\s*"Tovrel/Zelvane/Client/(ScreenModel/|Console/Config\.h|GUI/LineEditor\.h)')

# The screens' logic talks to the server through Net::IConnection only:
# sockets and TLS stay out of its build.
SCREEN_MODEL_FOLDER = "src/Client/Tovrel/Zelvane/Client/ScreenModel"
CONNECTION_INCLUDE = re.compile(
    r'#\s*include\s*(<openssl/|"Tovrel/Net/(?!(Action|ChatBudget|TokenBucket|IConnection)\.h"))')

# What the server may take from the client's tree: the model, the log and the
# network vocabulary (the action names and the token bucket both sides count with). Anything else would drag the client's libraries along.
SERVER_FOLDERS = ["src/Server"]
SERVER_MAY_INCLUDE = re.compile(
    r'Tovrel/(Server/|Log/Log\.h|Net/(Action|TokenBucket)\.h|Zelvane/(Connect4Grid/|GameRecord\.h|GameRules\.h|GridFactory\.h|PlayerColour\.h|Player\.h))')
PROJECT_INCLUDE = re.compile(r'#\s*include\s*"(Tovrel/[^"]+)"')

# Public headers (outside Internal/ folders) hide the TLS and I/O libraries,
# so that a user of the header needs neither.
HIDDEN_LIBRARY_INCLUDE = re.compile(r'#\s*include\s*<(openssl|boost)/')

# Operating-system differences live in the platform layer only.
PLATFORM_FOLDER = "src/Client/Tovrel/Platform"
PLATFORM_CONDITION = re.compile(
    r'#\s*(if|ifdef|ifndef|elif)\b.*\b(_WIN32|_WIN64|__linux__|__APPLE__|__unix__|_MSC_VER|__MINGW32__|__MINGW64__|__CYGWIN__)\b')

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}


def sources(root, pattern):
    """The source files a folder or glob pattern (relative to root) names."""
    path = root / pattern
    if path.is_dir():
        return [p for p in path.rglob("*") if p.suffix in SOURCE_SUFFIXES]
    return [p for p in root.glob(pattern) if p.suffix in SOURCE_SUFFIXES]


def lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            yield number, line.rstrip("\n")


def check(root):
    root = pathlib.Path(root)
    broken = []

    def report(path, number, rule, line):
        broken.append(f"{path.relative_to(root)}:{number}: {rule}: {line.strip()}")

    for layer, patterns in HEADLESS.items():
        for pattern in patterns:
            for path in sources(root, pattern):
                for number, line in lines(path):
                    allowed = layer in MAY_USE_HEADLESS_CLIENT and HEADLESS_CLIENT_INCLUDE.search(line)
                    if DRAWING_INCLUDE.search(line) and not allowed:
                        report(path, number, f"the {layer} includes no SDL, GL, platform or screen header", line)

    for path in sources(root, SCREEN_MODEL_FOLDER):
        for number, line in lines(path):
            if CONNECTION_INCLUDE.search(line):
                report(path, number, "the screen model reaches the server through Net::IConnection only", line)

    for folder in SERVER_FOLDERS:
        for path in sources(root, folder):
            for number, line in lines(path):
                match = PROJECT_INCLUDE.search(line)
                if match and not SERVER_MAY_INCLUDE.match(match.group(1)):
                    report(path, number, "the server takes only the model, the log and the network vocabulary", line)

    for path in sources(root, "src"):
        if path.suffix in {".h", ".hpp"} and "Internal" not in path.parts:
            for number, line in lines(path):
                if HIDDEN_LIBRARY_INCLUDE.search(line):
                    report(path, number, "a public header exposes no OpenSSL or Boost", line)

    platform = root / PLATFORM_FOLDER
    for top in ("src", "tools"):
        for path in sources(root, top):
            if platform in path.parents:
                continue
            for number, line in lines(path):
                if PLATFORM_CONDITION.search(line):
                    report(path, number, "no platform #if outside the platform layer", line)
    return broken


# Each rule with a file that breaks it: the check must name every one, and
# must pass the same files placed where they are allowed.
SELF_TEST_BREAKS = [
    ("src/Client/Tovrel/Zelvane/Connect4Grid/TGrid.cpp", '#include <SDL2/SDL.h>'),
    ("src/Client/Tovrel/Zelvane/AI/Search.cpp", '#include "Tovrel/Zelvane/Client/GUI/Glass.h"'),
    ("src/Client/Tovrel/Console/Shell.cpp", '#include <GL/glew.h>'),
    ("src/Solver/Solver.h", '#include "Tovrel/Platform/Sys.h"'),
    ("src/Server/Tovrel/Server/Lobby.cpp", '#include "Tovrel/Game/Scene/Scene.h"'),
    ("src/Server/Tovrel/Server/Server.cpp", '#include "Tovrel/Net/Session.h"'),
    ("src/Client/Tovrel/Net/Session.h", '#include <openssl/ssl.h>'),
    ("src/Server/Tovrel/Server/Server.h", '#include <boost/asio.hpp>'),
    ("src/Client/Tovrel/Zelvane/Client/GameState/Lobby.cpp", '#ifdef _WIN32'),
    ("tools/mediatool/main.cpp", '#if defined(__linux__) && 1'),
    ("src/Client/Tovrel/Zelvane/Client/ScreenModel/LobbyModel.h", '#include "Tovrel/Zelvane/Client/GUI/Glass.h"'),
    ("src/Client/Tovrel/Zelvane/Client/ScreenModel/LoginModel.h", '#include "Tovrel/Net/ClientSessionManager.h"'),
    ("src/Client/Tovrel/Zelvane/Client/ScreenModel/Machine.cpp", '#include <openssl/evp.h>'),
    ("src/Client/Tovrel/Zelvane/Client/Console/Config.cpp", '#include <SDL.h>'),
    ("src/Client/Tovrel/Zelvane/GameRules.cpp", '#include "Tovrel/Zelvane/Client/Console/Config.h"'),
]
SELF_TEST_ALLOWED = [
    ("src/Client/Tovrel/Zelvane/Client/GUI/Glass.cpp", '#include <SDL2/SDL.h>'),
    ("src/Server/Tovrel/Server/Server.cpp", '#include "Tovrel/Zelvane/GridFactory.h"'),
    ("src/Server/Tovrel/Server/Internal/Connection.h", '#include <boost/asio.hpp>'),
    ("src/Client/Tovrel/Net/Session.cpp", '#include <openssl/ssl.h>'),
    ("src/Client/Tovrel/Platform/Sys.cpp", '#ifdef _WIN32'),
    ("src/Client/Tovrel/Zelvane/Client/GameState/Lobby.cpp", '#ifdef ZELVANE_DEBUG'),
    ("src/Client/Tovrel/Zelvane/Client/ScreenModel/LoginModel.h", '#include "Tovrel/Zelvane/Client/Console/Config.h"'),
    ("src/Client/Tovrel/Zelvane/Client/ScreenModel/LobbyModel.h", '#include "Tovrel/Net/IConnection.h"'),
    ("src/Client/Tovrel/Zelvane/Client/ScreenModel/Lobby.h", '#include "Tovrel/Zelvane/Client/GUI/LineEditor.h"'),
]


def self_test():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for path, line in SELF_TEST_ALLOWED:
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(line + "\n")
        allowed = check(root)
        if allowed:
            failures += [f"reported an allowed line: {b}" for b in allowed]
        for index, (path, line) in enumerate(SELF_TEST_BREAKS):
            case_root = root / f"case{index}"
            (case_root / path).parent.mkdir(parents=True, exist_ok=True)
            (case_root / path).write_text("// a line that is fine\n" + line + "\n")
            found = check(case_root)
            if not found or any(not f.startswith(f"{path}:2:") for f in found):
                failures.append(f"{path}: '{line}' gave {found}")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    broken = check(sys.argv[1])
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
