#pragma once

#include <map>
#include <string>
#include <string_view>

namespace app {

// The kinds of catalogue subject.
enum class SubjectType {
  book,
  movie,
  tv,
  music,
  podcast,
  person,
  event,
  drama,
  game,
  app,
  quenxEbook,
  quenxColumn,
  thing,
};

// "SubjectType." and the value's name.
std::string toString(SubjectType type);

using SubjectTypeMap = std::map<std::string, SubjectType, std::less<>>;

}  // namespace app
