/*
 * Turns a purchase, a gadget gift or a redemption into one Transaction record and plays it through
 * a single coroutine. The three public entry points only work out the URL, parameters, success
 * event and logs; run() posts the request and, when the reply carries data, updates the host's
 * count, sends the event, toasts, logs and closes the sheet. They all share one busy flag, which
 * run() tests before its first suspension and holds until its frame is gone.
 */
#include "module/pages/beans/send_util.hpp"

#include <exception>
#include <memory>

#include "module/main/app_globals.hpp"
#include "module/models/beans/whole_number.hpp"
#include "module/pages/beans/beans_api.hpp"
#include "module/pages/beans/beans_manager.hpp"
#include "module/services/event_bus.hpp"
#include "module/services/nmb_brakken_logger.hpp"
#include "module/services/nmb_http_client.hpp"
#include "module/services/nmb_toast_manager.hpp"
#include "module/services/user_manager.hpp"
#include "module/utils/router/url_router.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json_reads.hpp"
#include "platform/runtime/zone.hpp"
#include "platform/ui/navigation/navigator.hpp"

namespace app::sendUtil {
namespace {

// The one instance behind the functions of this file; its flag is the only state.
class SendUtil {
 public:
  bool busy = false;
};

SendUtil& sender() {
  static SendUtil instance;
  return instance;
}

// Clears the busy flag however a run ends, also when its coroutine is destroyed unfinished.
class BusyScope {
 public:
  // The constructor sets the flag without testing it, so the caller must check first: a second
  // scope would clear the flag while the first is still running. Copying is deleted for the same
  // reason.
  BusyScope() { sender().busy = true; }
  ~BusyScope() { sender().busy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

// The route on top of the module's navigator when a transaction starts: the sheet the user
// tapped. The sheet is closed only while that route is still the current one.
class StartingRoute {
 public:
  // Has to be called before the first suspension, because another route may be on top by the time
  // the reply arrives.
  static StartingRoute capture() {
    StartingRoute starting;
    if (ui::NavigatorState* navigator = navigatorKey()->currentState()) {
      if (ui::Route* route = navigator->currentRoute()) {
        starting.route_ = route->shared_from_this();
        // Tells "no route at the start" from "route gone since"; both leave route_ with nothing to
        // lock, but only the first may still close the page.
        starting.hadRoute_ = true;
      }
    }
    return starting;
  }

  void close() const {
    if (hadRoute_) {
      const auto route = route_.lock();
      if (!route || !route->isCurrent()) return;
    }
    URLRouter::closePage();
  }

 private:
  // Weak, so a pending request does not keep a dismissed sheet alive.
  std::weak_ptr<ui::Route> route_;
  // Without a route the module's page is the host's to close.
  bool hadRoute_ = false;
};

// run() only singles out redeem, for the toast's place and the logged currency; buy and send take
// the same path there.
enum class Kind { buy, send, redeem };

struct Transaction {
  Kind kind;
  std::string url;
  Query params;
  runtime::Json successEvent;
  // The "feature_name" of the exchange log; empty: no exchange log.
  std::string featureName;
  // The gift log's attributes; none: no gift log.
  std::optional<channels::ValueMap> giftLog;
};

const runtime::Json& dataObject(const runtime::Json& data) {
  return runtime::json::asObject(data, "\"data\" of a transaction reply");
}

// A missing key and an empty value both come back as empty text, so either one turns off the
// exchange log.
std::string text(const Query& query, std::string_view key) {
  const std::string* value = query.find(key);
  return value ? *value : std::string();
}

// Later writes win: a query key replaces `first`, and `last` replaces a query key. With first
// shop_id=7, a query holding shop_id=8 and type=x, and last type=buy_shop_item, the result is
// shop_id=8, type=buy_shop_item.
runtime::Json eventArgs(const std::pair<const char*, std::string>& first, const Query& query,
                        const std::pair<const char*, std::string>& last) {
  runtime::Json args = runtime::Json::object();
  args[first.first] = first.second;
  for (const auto& [key, value] : query) args[key] = value;
  args[last.first] = last.second;
  return args;
}

runtime::Future<void> run(Transaction transaction) {
  if (sender().busy) co_return;
  // Nothing suspends between the test above and this line, so a second tap cannot slip in between
  // them.
  const BusyScope busy;
  // Taken before suspending, so a late failure still reaches the zone that started the
  // transaction.
  const auto zone = runtime::Zone::current();
  const auto starting = StartingRoute::capture();
  const bool redeem = transaction.kind == Kind::redeem;

  // The success steps run in their order; the first that fails (a reply that does not read, a
  // user id that cannot be read) ends the run there, and its error is reported.
  try {
    const runtime::Json reply = co_await NMBHttpClient::postRequest(
        transaction.url, beansRequestParams(transaction.params));
    const auto data = reply.find("data");
    // Without data the transaction counts as refused: no event, log or close follows, and the
    // sheet stays open for another try.
    if (data == reply.end() || data->is_null()) {
      if (auto error = reply.find("error"); error != reply.end()) {
        NMBErrorHandler::handleError(*error);
      }
      co_return;
    }
    const runtime::Json& object = dataObject(*data);
    if (auto count = runtime::json::optionalInt(object, "converted_beans_count")) {
      BeansManager::updateUserConvertedBeansCount(*count);
    }
    bus().sendEvent("beansTransactionHandleSuccess", transaction.successEvent, true);
    const auto toast = [&object] {
      NMBToastManager::showSuccess(runtime::json::optionalText(object, "toast_msg"));
    };
    // Buy and send toast before the logs, redeem after them. When a redeem has a feature name, its
    // toast therefore waits for the user id, and is skipped if reading that id fails.
    if (!redeem) toast();
    if (!transaction.featureName.empty()) {
      const std::string userId = co_await UserManager::getUserID();
      NMBBrakkenLogger::logger("published_beanpod_exchange",
                               channels::Value::map({{"source", transaction.featureName},
                                                     {"user_id", userId},
                                                     {"currency", redeem ? "gadget" : "beanpod"}}));
    }
    if (transaction.giftLog) {
      NMBBrakkenLogger::logger("published_send_gift", channels::Value(*transaction.giftLog));
    }
    if (redeem) toast();
    // Comes last, so a failure in an earlier step leaves the sheet open.
    starting.close();
  } catch (...) {
    // The error ends here and the coroutine finishes normally, so callers awaiting it see no
    // exception.
    zone->handleUncaughtError(std::current_exception());
  }
}

}  // namespace

runtime::Future<void> buyBeansShopItem(BeansShopItem item, Query query, std::string shopId,
                                       std::optional<std::string> message,
                                       std::optional<Recipient> recipient) {
  // Stays empty unless the item has a box with a default item; the request then omits
  // "attached_item_id" and the gift log carries a null "package_id".
  std::string attached;
  if (item.box_beanshop && item.box_beanshop->default_item) {
    attached = item.box_beanshop->default_item->id;
  }
  // A purchase writes at most one log: with a recipient the feature name is blanked and the gift
  // log filled in below, without one only the exchange log can apply.
  Transaction transaction{
      .kind = Kind::buy,
      .url = beansApiUrl({"beanpod", "shop", shopId, "item", item.id, "buy"}),
      .params = apiParameters(query, message.value_or(""), attached, false,
                              recipient ? recipient->target.context : std::string()),
      .successEvent = eventArgs({"shop_id", shopId}, query, {"type", "buy_shop_item"}),
      .featureName = recipient ? std::string() : text(query, "feature_name"),
      .giftLog = std::nullopt,
  };
  if (recipient) {
    transaction.giftLog = channels::ValueMap{
        {"product_id", item.id},
        {"package_id", attached.empty() ? channels::Value() : channels::Value(attached)},
        {"source", eventDataSource(query)},
        {"from", "store"},
    };
  }
  return run(std::move(transaction));
}

runtime::Future<void> sendGadget(NMBGadget gadget, Query query, std::optional<std::string> message,
                                 std::optional<Recipient> recipient) {
  if (!gadget.baseInfo) {
    // Reported to the zone instead of thrown, and the returned future is already complete; the
    // busy flag is not touched.
    runtime::Zone::current()->handleUncaughtError(std::make_exception_ptr(
        runtime::StateError("a gadget without its definition cannot be sent")));
    return runtime::Future<void>::value();
  }
  const NMBBaseGadget& definition = *gadget.baseInfo;
  std::string attached;
  if (definition.box_beanshop && definition.box_beanshop->default_item) {
    attached = definition.box_beanshop->default_item->id;
  }
  // A non-empty expiry text is enough to count as limited; it is not compared with the current
  // time.
  const bool limited = !gadget.expire_time.empty();
  Transaction transaction{
      .kind = Kind::send,
      .url = beansApiUrl({"beanpod", "gadget", definition.id, "send"}),
      .params = apiParameters(query, message.value_or(""), attached, limited,
                              recipient ? recipient->target.context : std::string()),
      .successEvent = eventArgs({"type", "send_gadget"}, query, {"gadget_id", definition.id}),
      .featureName = {},
      .giftLog = std::nullopt,
  };
  if (recipient) {
    transaction.giftLog = channels::ValueMap{
        {"product_id", definition.id},
        {"package_id", attached.empty() ? channels::Value() : channels::Value(attached)},
        {"source", eventDataSource(query)},
        {"from", "bag"},
        {"is_limited_edition", limited ? "true" : "false"},
    };
  }
  return run(std::move(transaction));
}

// The parameters skip apiParameters(), so no "msg" or "context" is added to a redemption.
runtime::Future<void> redeemGadget(NMBBaseGadget gadget, Query params) {
  Transaction transaction{
      .kind = Kind::redeem,
      .url = beansApiUrl({"beanpod", "gadget", gadget.id, "redeem"}),
      .params = params,
      .successEvent = eventArgs({"gadget_id", gadget.id}, params, {"type", "redeem_gadget"}),
      .featureName = text(params, "feature_name"),
      .giftLog = std::nullopt,
  };
  return run(std::move(transaction));
}

bool isBusy() { return sender().busy; }

std::string eventDataSource(const Query& query) {
  // A "source" key wins even when its value is empty. Otherwise source_type=3 gives "birthday",
  // and a number without a case, such as 6, gives empty text.
  if (const std::string* source = query.find("source")) return *source;
  const auto number = beans_json::wholeNumber(text(query, "source_type"));
  if (!number) return {};
  switch (*number) {
    case 2:
    case 3:
      return "birthday";
    case 4:
      return "profile";
    case 5:
      return "action_status";
    case 9:
      return "topic";
    case 10:
      return "status";
    case 11:
      return "review";
    case 12:
      return "note";
    case 13:
      return "forum_topic";
    case 16:
      return "bag_send";
    default:
      return {};
  }
}

// Works on a copy, so the page's query stays as it was. For the query context=a, message "hi", no
// attached item and a limited gadget, the result is context=a, msg=hi, is_time_limited=true.
Query apiParameters(const Query& query, const std::string& message,
                    const std::string& attachedItemId, bool isTimeLimited,
                    const std::string& context) {
  Query params = query;
  params.set("msg", message);
  if (!params.containsKey("context")) params.set("context", context);
  if (!attachedItemId.empty()) params.set("attached_item_id", attachedItemId);
  if (isTimeLimited) params.set("is_time_limited", "true");
  return params;
}

// Only clears the flag; a run still in flight carries on.
void resetForTesting() { sender().busy = false; }

}  // namespace app::sendUtil
