#include "NMBSelkaWidgetExtension/movie/subject_calendar_request.hpp"

#include <exception>
#include <string>

#include "platform/foundation/session_task_error.hpp"

namespace selka::movie {

TodayMovie SubjectCalendarRequest::response(const runtime::Json& object,
                                            const foundation::URLResponse&) const {
  try {
    return TodayMovie::fromJson(object);
  } catch (const std::exception&) {
    // The reader's own message is not passed on: callers only tell success from failure.
    throw foundation::SessionTaskError::unexpectedObject(
        std::string(runtime::json::kindName(object)));
  }
}

}  // namespace selka::movie
