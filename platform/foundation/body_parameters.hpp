#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/mapped_file.hpp"
#include "platform/runtime/json.hpp"

namespace foundation {

// The body of a request: its content type and its bytes. buildEntity() may throw; the session
// reports that as a request-build error.
class BodyParameters {
 public:
  virtual ~BodyParameters() = default;
  virtual std::string contentType() const = 0;
  virtual std::string buildEntity() const = 0;
  // A body too large to hold in memory may be built into a mapped file instead; when this gives
  // one, buildEntity() is not called.
  virtual std::shared_ptr<const MappedFile> buildEntityFile() const { return nullptr; }
};

// A JSON document ("application/json").
class JSONBodyParameters final : public BodyParameters {
 public:
  explicit JSONBodyParameters(runtime::Json object) : object_(std::move(object)) {}
  std::string contentType() const override { return "application/json"; }
  std::string buildEntity() const override;

 private:
  runtime::Json object_;
};

// Pairs of a form ("application/x-www-form-urlencoded"), encoded as URLEncodedSerialization does.
class FormURLEncodedBodyParameters final : public BodyParameters {
 public:
  explicit FormURLEncodedBodyParameters(std::vector<std::pair<std::string, std::string>> pairs)
      : pairs_(std::move(pairs)) {}
  std::string contentType() const override { return "application/x-www-form-urlencoded"; }
  std::string buildEntity() const override;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace foundation
