#pragma once

#include <optional>
#include <string>

#include "module/models/beans/beans_shop.hpp"
#include "module/models/beans/gadget.hpp"
#include "platform/runtime/future.hpp"
#include "platform/runtime/uri.hpp"

// The one sender of every beans transaction (buy an item, send a gadget, redeem a gadget), with a
// single busy flag for the whole module: while one transaction is in flight every further one is
// dropped without feedback.
//
// A transaction posts one request through the host. A server error is toasted and the sheet
// stays. Once the server accepted it, every success step runs: the host's converted-beans count,
// "beansTransactionHandleSuccess" to the host and the module, the server's toast, the analytics
// log, and the close of the sheet — the close only while the route that started the transaction
// is still the current one. A step that fails does not stop the later ones (the user paid); the
// first failure reaches the starting zone's error handler as one report. The returned future
// never fails: callers learn the outcome from the sheet, the toasts and the event.
namespace app::sendUtil {

// A page's query parameters; they pass unchanged into requests, events and analytics.
using Query = runtime::QueryParameters;

// The recipient of a gift: the one the server named or the one the user picked in the sheet.
// Its "context" goes into the request unless the query already carries one.
struct Recipient {
  BeansShopTarget target;
};

runtime::Future<void> buyBeansShopItem(BeansShopItem item, Query query, std::string shopId,
                                       std::optional<std::string> message,
                                       std::optional<Recipient> recipient);
// The gadget's definition must be present; without one nothing is sent.
runtime::Future<void> sendGadget(NMBGadget gadget, Query query, std::optional<std::string> message,
                                 std::optional<Recipient> recipient);
runtime::Future<void> redeemGadget(NMBBaseGadget gadget, Query params);

// Whether a transaction is in flight.
bool isBusy();

// The analytics source of a page: its "source", else the name of its numeric "source_type".
std::string eventDataSource(const Query& query);

// The request parameters of a buy or a send: the query, then "msg" (always), "context" (a
// "context" the query already carries stays), "attached_item_id" (when not empty) and
// "is_time_limited" = "true" (only when on).
Query apiParameters(const Query& query, const std::string& message,
                    const std::string& attachedItemId, bool isTimeLimited,
                    const std::string& context);

void resetForTesting();

}  // namespace app::sendUtil
