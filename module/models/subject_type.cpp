/*
 * Gives a subject kind its qualified text through a switch that has a case for every enumerator
 * and no default, so compiler warnings can point at a kind added without a text.
 */
#include "module/models/subject_type.hpp"

namespace app {

std::string toString(SubjectType type) {
  switch (type) {
    case SubjectType::book:
      return "SubjectType.book";
    case SubjectType::movie:
      return "SubjectType.movie";
    case SubjectType::tv:
      return "SubjectType.tv";
    case SubjectType::music:
      return "SubjectType.music";
    case SubjectType::podcast:
      return "SubjectType.podcast";
    case SubjectType::person:
      return "SubjectType.person";
    case SubjectType::event:
      return "SubjectType.event";
    case SubjectType::drama:
      return "SubjectType.drama";
    case SubjectType::game:
      return "SubjectType.game";
    case SubjectType::app:
      return "SubjectType.app";
    case SubjectType::quenxEbook:
      return "SubjectType.quenxEbook";
    case SubjectType::quenxColumn:
      return "SubjectType.quenxColumn";
    case SubjectType::thing:
      return "SubjectType.thing";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer.
  return "SubjectType.unknown";
}

}  // namespace app
