#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/body_parameters.hpp"

namespace foundation {

// A multipart/form-data body built in memory. The boundary is 16 lower-case hex digits: two
// 32-bit numbers from the random source, each as 8 digits ("%08x%08x").
class MultipartFormDataBodyParameters final : public BodyParameters {
 public:
  using RandomSource = std::function<std::uint32_t()>;

  struct Part {
    std::string name;
    std::string data;
    std::optional<std::string> fileName;
    std::optional<std::string> mimeType;

    // A text part: the value's UTF-8 bytes, no file name, no content type of its own.
    // None when the value is not valid UTF-8.
    static std::optional<Part> text(std::string name, std::string value);
    // A file part with its file name and content type.
    static Part file(std::string name, std::string data, std::string fileName,
                     std::string mimeType);
  };

  // An empty random source uses the system's random device.
  explicit MultipartFormDataBodyParameters(std::vector<Part> parts, RandomSource random = {});

  static std::string randomBoundary(const RandomSource& random);

  const std::string& boundary() const { return boundary_; }
  const std::vector<Part>& parts() const { return parts_; }
  std::string contentType() const override;
  // Throws runtime::ArgumentError for a content type that cannot stand in a header.
  std::string buildEntity() const override;

 private:
  std::vector<Part> parts_;
  std::string boundary_;
};

}  // namespace foundation
