#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_request.hpp"

#include "platform/foundation/session_task_error.hpp"
#include "platform/runtime/errors.hpp"

namespace selka {

NMBSubjectCollectionItemArray SubjectCollectionRequest::response(
    const runtime::Json& object, const foundation::URLResponse&) const {
  try {
    return NMBSubjectCollectionItemArray::fromJson(object);
  } catch (const runtime::Error&) {
    // The decoder's own message is dropped: the failure names what came instead.
    throw foundation::SessionTaskError::unexpectedObject(
        "a hot-rank payload, not " + std::string(runtime::json::kindName(object)) +
        " of that shape");
  }
}

}  // namespace selka
