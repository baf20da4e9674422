// Windows implementation of the boss key's look at the other programs' windows.
// First, as the other system headers need its types.
// clang-format off
#include <windows.h>
// clang-format on
#include <tlhelp32.h>

#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Platform {
namespace {

constexpr int kTitleBytes = 100;

struct WindowSearch {
  DWORD process_id;
  HWND found = nullptr;
};

BOOL CALLBACK EnumWindowProc(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process_id) return TRUE;
  search->found = window;
  return FALSE;  // the first top-level window of the process is the one
}

std::string FirstWindowTitle(DWORD process_id) {
  WindowSearch search{process_id};
  EnumWindows(EnumWindowProc, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return {};
  char title[kTitleBytes] = {};
  const int length = GetWindowTextA(search.found, title, kTitleBytes);
  return length > 0 ? std::string(title, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::vector<std::string> GetOtherWindowTitles(SDL_Window*) {
  std::vector<std::string> titles;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return titles;
  const DWORD own_id = GetCurrentProcessId();
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == own_id) continue;
    std::string title = FirstWindowTitle(entry.th32ProcessID);
    if (!title.empty() && title != "Zelvane") titles.push_back(std::move(title));
  }
  CloseHandle(snapshot);
  return titles;
}

}  // namespace Tovrel::Platform
