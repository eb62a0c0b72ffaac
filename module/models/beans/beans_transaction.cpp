/*
 * Converts one ledger entry between JSON and BeansTransaction; BeansTransactions reads its list
 * through this fromJson. The four optional texts stay empty optionals when absent, so they remain
 * distinct from empty texts.
 */
#include "module/models/beans/beans_transaction.hpp"

#include "module/models/record_json.hpp"

namespace app {

namespace rj = record_json;

BeansTransaction BeansTransaction::fromJson(const runtime::Json& json) {
  const auto& object = rj::object(json, "BeansTransaction");
  BeansTransaction transaction;
  transaction.id = rj::text(object, "id");
  transaction.create_time = rj::optionalText(object, "create_time");
  transaction.uri = rj::optionalText(object, "uri");
  transaction.text = rj::optionalText(object, "text");
  // Stored as read, with no check against kIncome and kSpending, so another kind such as 7
  // survives into toJson.
  transaction.type = rj::integer(object, "type");
  transaction.amount = rj::integer(object, "amount");
  transaction.description = rj::optionalText(object, "description");
  return transaction;
}

runtime::Json BeansTransaction::toJson() const {
  return rj::Writer()
      .add("id", id)
      .add("create_time", create_time)
      .add("uri", uri)
      .add("text", text)
      .add("type", type)
      .add("amount", amount)
      .add("description", description)
      .take();
}

}  // namespace app
