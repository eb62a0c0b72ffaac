/*
 * Serialises a day header: the base content's fields first, then its optional label.
 */
#include "module/pages/history/history_time.hpp"

#include "platform/runtime/json_writer.hpp"

namespace app {

runtime::Json HistoryTime::toJson() const {
  runtime::json::ObjectWriter writer;
  writeBase(writer);
  writer.add("label", label);
  return writer.take();
}

}  // namespace app
