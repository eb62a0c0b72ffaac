/*
 * Converts one page of the ledger between JSON and BeansTransactions, handing each list entry to
 * BeansTransaction. The counters are copied as the server gave them and are not compared with the
 * length of the list.
 */
#include "module/models/beans/beans_transactions.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

BeansTransactions BeansTransactions::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansTransactions");
  BeansTransactions page;
  page.beans_count = rj::integer(object, "beans_count");
  page.converted_beans_count = rj::integer(object, "converted_beans_count");
  page.count = rj::integer(object, "count");
  page.start = rj::integer(object, "start");
  page.total = rj::integer(object, "total");
  // An absent list stays an empty optional, which toJson passes to recordListOrNull; an empty list
  // stays a list with no entries.
  page.transactions = rj::optionalRecordList(object, "transactions", BeansTransaction::fromJson);
  page.type = rj::integer(object, "type");
  return page;
}

runtime::Json BeansTransactions::toJson() const {
  return rj::Writer()
      .add("beans_count", beans_count)
      .add("converted_beans_count", converted_beans_count)
      .add("count", count)
      .add("start", start)
      .add("total", total)
      .add("transactions", rj::recordListOrNull(transactions))
      .add("type", type)
      .take();
}

}  // namespace app
