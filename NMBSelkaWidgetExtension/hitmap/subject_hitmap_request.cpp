#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_request.hpp"

#include "platform/foundation/session_task_error.hpp"
#include "platform/runtime/errors.hpp"

namespace selka {

SubjectHitmapResult SubjectHitmapRequest::response(const runtime::Json& object,
                                                   const foundation::URLResponse&) const {
  try {
    return SubjectHitmapResult::fromJson(object);
  } catch (const runtime::Error&) {
    // The error carries the parsed value; the cause is dropped.
    throw foundation::SessionTaskError::unexpectedObject(object.dump());
  }
}

}  // namespace selka
