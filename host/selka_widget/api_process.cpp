#include "host/selka_widget/api_process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "config/build_settings.hpp"
#include "host/fixture_api_server/fixture_api.hpp"
#include "host/fixture_api_server/fixture_api_server.hpp"
#include "platform/foundation/network_settings.hpp"
#include "platform/foundation/testing/loopback_https_server.hpp"
#include "platform/foundation/testing/test_certificate_authority.hpp"
#include "platform/imagekit/manager/image_downloader.hpp"
#include "platform/runtime/errors.hpp"

namespace host {
namespace {

using foundation::testing::LoopbackHttpsServer;

// The most of a picture file the stand-in serves. A server sends what it has: the extension's
// own download cap stops a larger picture, as it would a server's, and the log says so.
constexpr std::size_t kMaxServedImageBytes = 64 * 1024 * 1024;

std::size_t extensionDownloadCap() { return imagekit::ImageDownloaderOptions{}.maxBytes; }

// The file of "/images/<name>" when <name> is a plain file name of the images folder.
std::optional<std::string> imageBytes(const std::filesystem::path& fixtures,
                                      const std::string& path) {
  constexpr std::string_view kPrefix = "/images/";
  if (path.rfind(kPrefix, 0) != 0) return std::nullopt;
  const std::string name = path.substr(kPrefix.size());
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") !=
          std::string::npos) {
    return std::nullopt;
  }
  // Only the file's own size is taken: a buffer of the largest size allowed would be cleared
  // whole for every image answered, which cost each widget run about a second.
  const auto file = fixtures / "images" / name;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxServedImageBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // A file that changed size while being read is left out like an unreadable one.
  if (in.gcount() != static_cast<std::streamsize>(size) || in.peek() != EOF) return std::nullopt;
  return bytes;
}

// The log's source of a served picture; one past the extension's cap is marked too large.
std::string imageSource(const std::string& path, std::size_t size) {
  std::string source = "images" + path.substr(7);
  if (size > extensionDownloadCap()) {
    source += " (too large: " + std::to_string(size) + " bytes, past the extension's " +
              std::to_string(extensionDownloadCap()) + "-byte download cap)";
  }
  return source;
}

std::string contentTypeOf(const std::string& path) {
  const auto dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  return "image/png";
}

// The child: serve until the parent closes the stop pipe, then print the log.
[[noreturn]] void serve(const std::filesystem::path& fixtures,
                        const std::filesystem::path& caFolder, int portPipe, int stopPipe,
                        const std::string& program, std::chrono::milliseconds replyDelay) {
  int status = 0;
  try {
    const auto api = FixtureApi::load(fixtures);
    const auto ca = foundation::testing::TestCertificateAuthority::create(
        caFolder, {std::string(settings::kApiHost), "127.0.0.1"});
    std::mutex mutex;
    std::vector<FixtureApiServer::Exchange> exchanges;
    LoopbackHttpsServer server(ca, [&](const LoopbackHttpsServer::Received& request) {
      LoopbackHttpsServer::Reply reply;
      FixtureApiServer::Exchange exchange{request, 404, std::nullopt};
      if (request.refused) {
        // Logged like the others; the client got the refusal.
        reply.status = 400;
        exchange.source = "(refused before it was read: " + *request.refused + ")";
      } else if (auto bytes = imageBytes(fixtures, request.path)) {
        reply.status = 200;
        exchange.source = imageSource(request.path, bytes->size());
        reply.body = std::move(*bytes);
        reply.contentType = contentTypeOf(request.path);
      } else {
        const auto answer =
            api.answer(request.method, request.path, FixtureApiServer::requestPairs(request));
        reply.status = answer.status;
        reply.body = answer.body;
        // The server library compresses a reply typed exactly "application/json" with brotli
        // at its slowest quality when the client accepts it, as the extension's session does:
        // seconds for a reply near the widget's 1 MiB cap, where an API host answers at once.
        // The same type with its charset goes out as it is.
        reply.contentType = answer.contentType == "application/json"
                                ? std::string("application/json; charset=utf-8")
                                : answer.contentType;
        exchange.source = answer.source;
      }
      exchange.status = reply.status;
      {
        std::lock_guard lock(mutex);
        exchanges.push_back(std::move(exchange));
      }
      // A slow network, in real time: the client sees nothing until then.
      if (replyDelay.count() > 0) std::this_thread::sleep_for(replyDelay);
      return reply;
    });
    const int port = server.port();
    if (write(portPipe, &port, sizeof port) != static_cast<ssize_t>(sizeof port)) _exit(1);
    close(portPipe);
    char byte = 0;
    while (read(stopPipe, &byte, 1) > 0) {
    }
    std::lock_guard lock(mutex);
    for (const auto& exchange : exchanges) {
      std::cout << "  " << FixtureApiServer::describe(exchange) << "\n";
    }
    if (exchanges.empty()) std::cout << "  (no requests)\n";
    std::cout.flush();
  } catch (const std::exception& e) {
    std::cerr << program << ": the API server failed: " << e.what() << "\n";
    status = 1;
  }
  _exit(status);
}

}  // namespace

ApiProcess::ApiProcess(const std::filesystem::path& fixtures, const std::filesystem::path& caFolder,
                       std::string program, std::chrono::milliseconds replyDelay)
    : caFolder_(caFolder) {
  int portPipe[2];
  int stopPipe[2];
  if (pipe(portPipe) != 0) throw std::runtime_error("no pipe for the API server");
  if (pipe(stopPipe) != 0) {
    close(portPipe[0]);
    close(portPipe[1]);
    throw std::runtime_error("no pipe for the API server");
  }
  std::cout.flush();
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("cannot start the API server");
  if (child_ == 0) {
    close(portPipe[0]);
    close(stopPipe[1]);
    serve(fixtures, caFolder, portPipe[1], stopPipe[0], program, replyDelay);
  }
  close(portPipe[1]);
  close(stopPipe[0]);
  stopPipe_ = stopPipe[1];
  int port = 0;
  const auto got = read(portPipe[0], &port, sizeof port);
  close(portPipe[0]);
  if (got != static_cast<ssize_t>(sizeof port) || port <= 0 || port > 65535) {
    finish();
    throw std::runtime_error("the API server did not start");
  }
  port_ = port;
}

ApiProcess::~ApiProcess() { finish(); }

void ApiProcess::routeThroughLoopback() const {
  foundation::NetworkSettings::setCAFile(caFile());
  foundation::NetworkSettings::addConnectTo(
      foundation::ConnectTo{std::string(settings::kApiHost), 443, "127.0.0.1", port_});
}

void ApiProcess::finish() {
  if (stopPipe_ >= 0) {
    close(stopPipe_);
    stopPipe_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
  }
}

}  // namespace host
