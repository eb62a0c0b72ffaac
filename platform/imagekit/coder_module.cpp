/*
 * Locates the coder library in the directory of the binary holding this code, opens it with dlopen
 * and returns the function table its entry hands over. coderModule() chains these steps under a
 * mutex and keeps the resulting pointer for later calls. A library without a usable table is
 * closed again before the error is thrown.
 */
#include "platform/imagekit/coder_module.hpp"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <system_error>

#include "platform/imagekit/image_error.hpp"

namespace imagekit {

std::filesystem::path defaultCoderModuleFile() {
  Dl_info info{};
  // With no path to go by, the bare name leaves the search to the dynamic loader.
  if (dladdr(reinterpret_cast<const void*>(&defaultCoderModuleFile), &info) == 0 ||
      !info.dli_fname || !*info.dli_fname)
    return "libimagekit_coders.so";
  std::error_code ec;
  std::filesystem::path library = std::filesystem::canonical(info.dli_fname, ec);
  // An unresolvable path is used as the loader reported it.
  if (ec) library = info.dli_fname;
  return library.parent_path() / "libimagekit_coders.so";
}

const CoderModule& loadCoderModule(const std::filesystem::path& file) {
  auto fail = [&](const std::string& why) {
    return ImageError(
        ImageError::Kind::unsupported,
        "the JPEG, GIF and WebP coders cannot be loaded from " + file.string() + ": " + why);
  };
  // Kept loaded for the rest of the process: its coders may be held anywhere.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    // dlerror() may return null, which must not reach std::string.
    const char* why = dlerror();
    throw fail(why ? why : "no such module");
  }
  using Entry = const CoderModule* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(library, "nimbo_imagekit_coder_module"));
  const CoderModule* module = entry ? entry() : nullptr;
  // Both pointers are checked here so that callers can use either without a test.
  if (!module || !module->makeCoder || !module->webPSize) {
    dlclose(library);
    throw fail("not a coder module");
  }
  return *module;
}

const CoderModule& coderModule() {
  static std::mutex mutex;
  static const CoderModule* loaded = nullptr;
  std::lock_guard lock(mutex);
  // A throw leaves the pointer null, so the next call tries to load again.
  if (!loaded) loaded = &loadCoderModule(defaultCoderModuleFile());
  return *loaded;
}

}  // namespace imagekit
