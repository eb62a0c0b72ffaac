#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "module/models/basic_content.hpp"

namespace app {

// Where a user is.
struct NMBLocation {
  std::string id;
  std::string name;

  static NMBLocation fromJson(const runtime::Json& json);
  runtime::Json toJson() const;
  bool operator==(const NMBLocation&) const = default;
};

// A user: the host's current user, authors of articles and statuses, history items. Records of
// other features extend it: they read and write the user keys through readUser/writeUser, then
// append their own keys after "loc".
class User : public BasicContent {
 public:
  std::string name;
  std::optional<std::string> avatar;
  std::optional<std::string> intro;
  std::optional<std::string> uri;
  std::int64_t followers_count = 0;
  std::int64_t following_count = 0;
  std::optional<std::string> display_followers_count;
  std::optional<NMBLocation> loc;

  static User fromJson(const runtime::Json& json);
  // The host's answer for the current user: the JSON text of a user object. Text of another
  // kind is a runtime::TypeError, bad text a runtime::FormatException.
  static User fromCurrentUserText(std::string_view text);
  runtime::Json toJson() const override;
  std::string getType() const override { return "user"; }
  bool equals(const BasicContent& other) const override { return sameRecord(*this, other); }
  bool operator==(const User&) const = default;

 protected:
  // The ten user keys, "browsing_time" to "loc".
  void readUser(const runtime::Json& object);
  void writeUser(runtime::json::ObjectWriter& writer) const;
};

}  // namespace app
