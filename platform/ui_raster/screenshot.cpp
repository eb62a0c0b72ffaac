#include "platform/ui_raster/screenshot.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/ui/rendering/render_view.hpp"
#include "platform/ui/widgets/widgets_binding.hpp"
#include "platform/ui_raster/cairo_canvas.hpp"
#include "platform/ui_raster/raster_surface.hpp"

namespace ui {

namespace {

void writeAll(int fd, const std::vector<std::uint8_t>& bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw RasterIoError("cannot write " + path + ": " + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

void writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path target(path);
  std::filesystem::path folder = target.parent_path();
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw RasterIoError("cannot create " + path + ": " + std::strerror(errno));
  try {
    writeAll(fd, bytes, path);
    if (::fsync(fd) != 0) throw RasterIoError("cannot write " + path + ": " + std::strerror(errno));
    if (::close(fd) != 0) {
      fd = -1;
      throw RasterIoError("cannot write " + path + ": " + std::strerror(errno));
    }
    fd = -1;
    // mkstemp makes the file private; a picture is for anyone who may read the folder.
    ::chmod(pattern.c_str(), 0644);
    if (std::rename(pattern.c_str(), path.c_str()) != 0)
      throw RasterIoError("cannot write " + path + ": " + std::strerror(errno));
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(pattern.c_str());
    throw;
  }
}

}  // namespace

std::unique_ptr<RasterSurface> renderLastFrame(WidgetsBinding& binding) {
  RenderView& view = binding.renderView();
  const ViewConfiguration& config = view.configuration();
  auto surface = std::make_unique<RasterSurface>(config.size.width, config.size.height,
                                                 config.devicePixelRatio);
  auto& canvas = static_cast<CairoCanvas&>(surface->canvas());
  view.lastFrame().replay(canvas);
  // A frame left unbalanced still reaches the pixels.
  canvas.restoreToCount(0);
  return surface;
}

void writeScreenshot(WidgetsBinding& binding, const std::string& path) {
  writeFileAtomically(path, renderLastFrame(binding)->encodePng());
}

}  // namespace ui
