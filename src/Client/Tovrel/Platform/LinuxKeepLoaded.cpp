#include <dlfcn.h>
#include <link.h>

#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Platform {

void KeepSharedLibrariesLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0] != '\0') {
          // Not loading anything new: only marks the library as never to be unloaded.
          if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
        }
        return 0;
      },
      nullptr);
}

}  // namespace Tovrel::Platform
