// The module's readers of replies, one family per run, picked by the first input byte; the rest
// is the reply. Records are read from JSON, written and read back equal; readers of host replies
// take the channel value the JSON stands for. Only the readers' own errors (TypeError,
// FormatException) may come out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "module/models/beans/beans_feature.hpp"
#include "module/models/beans/beans_gadget_records.hpp"
#include "module/models/beans/beans_hint.hpp"
#include "module/models/beans/beans_shop.hpp"
#include "module/models/beans/beans_transactions.hpp"
#include "module/models/beans/beans_user.hpp"
#include "module/models/beans/gadget.hpp"
#include "module/models/user.hpp"
#include "module/pages/group/downsizing/group_active_stats.hpp"
#include "module/pages/group/downsizing/group_member_punish_info.hpp"
#include "module/pages/group/downsizing/group_members.hpp"
#include "module/pages/group/downsizing/nmb_group_downsizing_stats.hpp"
#include "module/pages/group/fish/fishes.hpp"
#include "module/pages/group/funding/models/funding_activity.hpp"
#include "module/pages/group/funding/models/funding_item.hpp"
#include "module/pages/group/funding/models/funding_season.hpp"
#include "module/pages/group/funding/models/funding_user.hpp"
#include "module/pages/group/funding/models/nmb_funding_feature_type_model.hpp"
#include "module/pages/group/funding/models/nmb_group_feature_funding.hpp"
#include "module/pages/history/browsable.hpp"
#include "platform/channels/json_value.hpp"
#include "platform/channels/value.hpp"
#include "platform/plugins/device_info_plugin.hpp"
#include "platform/plugins/package_info_plugin.hpp"
#include "platform/runtime/clock.hpp"
#include "platform/runtime/date_time.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace {

using runtime::Json;

void check(bool condition) {
  if (!condition) std::abort();
}

// Reads, writes, reads the written form again: it writes the same. (Some records keep values
// they read from elsewhere in the reply and do not write; those are not compared.)
template <class R>
void roundTrip(const Json& json) {
  const Json written = R::fromJson(json).toJson();
  const R again = R::fromJson(runtime::json::decode(runtime::json::encode(written)));
  check(again.toJson() == written);
}

void featureModel(const Json& json) {
  for (const auto type :
       {app::FundingFeatureType::customLikeText, app::FundingFeatureType::customBgImage,
        app::FundingFeatureType::groupBirthday, app::FundingFeatureType::unknown}) {
    try {
      const auto model = app::NMBFundingFeatureTypeModel::fromJson(type, json);
      if (!model) continue;
      const auto again = app::NMBFundingFeatureTypeModel::fromJson(
          type, runtime::json::decode(runtime::json::encode(model->toJson())));
      check(again && again->toJson() == model->toJson());
    } catch (const runtime::TypeError&) {
    }
  }
}

// The history's day label of a record viewed at the text's time, on a clock and zone from the
// input: "", today or earlier, never anything else.
void dayLabel(std::string_view rest) {
  const std::int64_t seconds = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]) * 86'400;
  const std::string zone = rest.size() > 1 && (rest[1] & 1) ? "America/New_York" : "Asia/Shanghai";
  const std::string text(rest.substr(std::min<std::size_t>(rest.size(), 2)));
  runtime::FakeClock clock(runtime::FakeClock::kDefaultStart + std::chrono::seconds(seconds));
  app::User user;
  user.browsing_time = text;
  const std::string label =
      app::Browsable::getBrowsingDisplayTime(user, clock, *runtime::TimeZone::named(zone));
  check(label.empty() || label == app::Browsable::kToday || label == app::Browsable::kEarlier);
}

// The start-up replies of the host, given as JSON (the fixtures' form of channel values).
void hostReply(const Json& json, int which) {
  const channels::Value reply = channels::valueFromJson(json);
  switch (which) {
    case 0: {
      const app::User user = app::User::fromCurrentUserText(reply.asString());
      check(app::User::fromJson(user.toJson()) == user);
      break;
    }
    case 1:
      (void)plugins::IosDeviceInfo::fromReply(reply);
      break;
    case 2:
      (void)plugins::PackageInfo::fromReply(reply);
      break;
    default:
      // The beans flags: enabled and the converted count.
      (void)reply.asBool();
      (void)reply.asInt();
      break;
  }
}

void readJson(int which, const Json& json) {
  switch (which) {
    case 0:
      return roundTrip<app::BeansShop>(json);
    case 1:
      return roundTrip<app::PreEnterBeansShop>(json);
    case 2:
      return roundTrip<app::BeansShopItem>(json);
    case 3:
      return roundTrip<app::NMBBackpack>(json);
    case 4:
      return roundTrip<app::NMBGadget>(json);
    case 5:
      return roundTrip<app::NMBExchangeGadgetInfo>(json);
    case 6:
      return roundTrip<app::BeansGadgetRecords>(json);
    case 7:
      return roundTrip<app::BeansTransactions>(json);
    case 8:
      return roundTrip<app::BeansFeaturePresentation>(json);
    case 9:
      return roundTrip<app::BeansBuyFeatureInfo>(json);
    case 10:
      return roundTrip<app::BeansUser>(json);
    case 11:
      return roundTrip<app::BeansHint>(json);
    case 12:
      return roundTrip<app::NMBGroupDownsizingStats>(json);
    case 13:
      return roundTrip<app::GroupMembers>(json);
    case 14:
      return roundTrip<app::GroupActiveStats>(json);
    case 15:
      return roundTrip<app::GroupMemberPunishInfo>(json);
    case 16:
      return roundTrip<app::FundingItems>(json);
    case 17:
      return roundTrip<app::NMBGroupFeatureFunding>(json);
    case 18:
      return roundTrip<app::FundingUser>(json);
    case 19:
      return roundTrip<app::FundingActivity>(json);
    case 20:
      return roundTrip<app::FundingSeason>(json);
    case 21:
      return featureModel(json);
    case 22:
      return roundTrip<app::Fishes>(json);
    default:
      return roundTrip<app::User>(json);
  }
}

}  // namespace

// Selectors: 0-23 records from JSON; 24, 25 the picked user (sender, confirmation); 26-29 host
// replies (current user, device, package, beans flags); 30 the history's day label.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int which = data[0] % 31;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (which == 30) {
      dayLabel(rest);
    } else if (which >= 24 && which < 26) {
      const auto target = app::BeansShopTarget::fromPickedUser(rest, which == 25);
      check(app::BeansShopTarget::fromJson(target.toJson()) == target);
    } else {
      Json json;
      try {
        json = runtime::json::decode(rest);
      } catch (const runtime::FormatException&) {
        return 0;
      }
      if (which >= 26) {
        hostReply(json, which - 26);
      } else {
        readJson(which, json);
      }
    }
  } catch (const runtime::TypeError&) {
  } catch (const runtime::FormatException&) {
  }
  return 0;
}
