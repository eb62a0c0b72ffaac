/*
 * Builds the pieces of an extension's API request: base URL, headers, default parameters, signed
 * parameters and multipart body. Headers and defaults draw on the app-group suite and the bundle
 * version, and leave out or replace what is absent. Defaults and a request's own parameters are
 * then merged and signed, and the resulting JSON object has the form the body builder accepts. The
 * access token is an argument of both the header and signing steps, so one reading can serve both.
 * Nothing is cached here; the suite is reopened at each use.
 */
#include "NMBSelkaWidgetExtension/request/nmb_extension_request.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "NMBSelkaWidgetExtension/request/app_group.hpp"
#include "config/build_settings.hpp"
#include "platform/foundation/bundle.hpp"
#include "platform/foundation/multipart_form_data_body_parameters.hpp"
#include "platform/foundation/session_task_error.hpp"
#include "platform/foundation/time_zone.hpp"
#include "platform/foundation/url_encoded_serialization.hpp"
#include "platform/foundation/user_defaults.hpp"
#include "platform/runtime/event_loop.hpp"

namespace selka {
namespace {

// The result can be null, so each caller tests it before reading a key.
std::shared_ptr<foundation::UserDefaults> openAppGroup() {
  return foundation::UserDefaults::initWithSuiteName(kAppGroupSuiteName);
}

std::optional<std::string> shortVersion() {
  const auto value =
      foundation::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleShortVersionString");
  if (!value || !value->text()) return std::nullopt;
  return *value->text();
}

// A parameter as the signature sees it. The signature covers no value, so values it cannot
// hold go as the text they are sent as.
cryptology::ParameterValue toParameterValue(const runtime::Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_boolean()) return value.get<bool>();
  // is_number_integer() is also true for unsigned numbers, so they are excluded here and
  // range-checked below. Without that, 9223372036854775808 would be read as a signed value it does
  // not fit.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  if (value.is_number_float()) return value.get<double>();
  // Reached by null, arrays, objects and unsigned numbers above the signed 64-bit maximum.
  return foundation::URLEncodedSerialization::textOf(value);
}

runtime::Json toJson(const cryptology::ParameterValue& value) {
  if (const auto* text = value.text()) return *text;
  if (const auto* integer = value.integer()) return *integer;
  if (const auto* flag = value.boolean()) return *flag;
  // Dereferenced without a test because text, integer and boolean have been ruled out; a further
  // kind of value would need its own branch above.
  const double real = *value.real();
  // A whole number of seconds goes out as integer text ("1700000000", never "1.7e9").
  constexpr double kTwoTo63 = 9223372036854775808.0;
  // The upper bound is exclusive because 2^63 itself overflows int64_t, while -2^63 fits. Infinity
  // equals its own floor, hence the finite check. So 1700000000.0 becomes an integer and
  // 1700000000.25 stays real.
  if (std::isfinite(real) && std::floor(real) == real && real >= -kTwoTo63 && real < kTwoTo63) {
    return static_cast<std::int64_t>(real);
  }
  return real;
}

// Keys already in the target are overwritten, so the source merged last wins. An absent or
// non-object source changes nothing.
void mergeInto(runtime::Json& target, const std::optional<runtime::Json>& source) {
  if (!source || !source->is_object()) return;
  for (auto it = source->begin(); it != source->end(); ++it) target[it.key()] = it.value();
}

}  // namespace

foundation::URL apiBaseURL() {
  auto url = foundation::URL::URLWithString("https://" + std::string(settings::kApiHost));
  if (!url) throw foundation::SessionTaskError::requestBuild("the API host forms no URL");
  return *url;
}

std::optional<std::string> sharedAccessToken() {
  const auto suite = openAppGroup();
  if (!suite) return std::nullopt;
  return suite->stringForKey(kAccessTokenKey);
}

// A usable stored agent gets the widget suffix; otherwise a version such as 2.3 gives
// "api-client/0.1.3 com.tavlin.nimbo/2.3". Without a token there is no Authorization field at all.
foundation::HTTPHeaderFields extensionHeaderFields(const std::optional<std::string>& accessToken) {
  foundation::HTTPHeaderFields fields;
  std::optional<std::string> stored;
  if (const auto suite = openAppGroup()) stored = suite->stringForKey(kUserAgentKey);
  // A stored agent or version that could not stand in a header counts as absent, so the
  // request still goes out.
  if (stored && foundation::isValidHeaderValue(*stored)) {
    fields.emplace_back("User-Agent", *stored + " com.tavlin.nimbo.widget");
  } else {
    std::string agent = "api-client/0.1.3 com.tavlin.nimbo";
    if (const auto version = shortVersion(); version && foundation::isValidHeaderValue(*version)) {
      agent += "/" + *version;
    }
    fields.emplace_back("User-Agent", agent);
  }
  if (accessToken) fields.emplace_back("Authorization", "Bearer " + *accessToken);
  return fields;
}

runtime::Json extensionDefaultParameters(std::string_view appkey) {
  runtime::Json parameters = runtime::Json::object();
  if (const auto version = shortVersion()) parameters["version"] = *version;
  parameters["apikey"] = std::string(appkey);
  if (const auto suite = openAppGroup()) {
    if (auto udid = suite->stringForKey(kUdidKey)) parameters["udid"] = *udid;
    if (auto tavlinUdid = suite->stringForKey(kTavlinUdidKey)) {
      parameters["tavlin_udid"] = *tavlinUdid;
    }
  }
  parameters["alt"] = "json";
  parameters["timezone"] = foundation::TimeZone::currentIdentifier();
  return parameters;
}

runtime::Json extensionSignedParameters(foundation::HTTPMethod method, std::string_view path,
                                        const std::optional<std::string>& accessToken,
                                        const std::optional<runtime::Json>& defaults,
                                        const std::optional<runtime::Json>& own,
                                        std::string_view secret,
                                        const cryptology::SignatureClock& clock) {
  runtime::Json merged = runtime::Json::object();
  mergeInto(merged, defaults);
  // Merged after the defaults so that a request can override them: a default "alt" of "json" gives
  // way to its own "alt".
  mergeInto(merged, own);

  cryptology::Parameters forSigning;
  for (auto it = merged.begin(); it != merged.end(); ++it) {
    forSigning.insert_or_assign(it.key(), toParameterValue(it.value()));
  }
  const auto token = accessToken ? std::optional<std::string_view>(*accessToken) : std::nullopt;
  const auto signedParameters = cryptology::NMBRequestSignature::createSignedParametersFromMethod(
      foundation::httpMethodText(method), path, token, forSigning, secret, clock);
  // With no signed set to return, the caller gets the merged parameters as they are.
  if (!signedParameters) return merged;

  runtime::Json result = runtime::Json::object();
  for (const auto& [key, value] : *signedParameters) {
    // Values the signature passed through keep their JSON form; its own are converted.
    const auto original = merged.find(key);
    // Comparing in the signature's own type shows whether a value came back unchanged. A JSON
    // null, for instance, is handed over as text, and this match restores the null instead of
    // sending that text as a string. Added or altered values fail the match and are converted.
    if (original != merged.end() && toParameterValue(*original) == value) {
      result[key] = *original;
    } else {
      result[key] = toJson(value);
    }
  }
  return result;
}

// The time is read once, here, and captured: the returned clock gives the same seconds however
// often it is called. A later request needs a new clock to get a later time.
cryptology::SignatureClock eventLoopSignatureClock() {
  const auto since1970 = runtime::EventLoop::current().now().time_since_epoch();
  const double seconds = std::chrono::duration<double>(since1970).count();
  return [seconds] { return seconds; };
}

// Null means no multipart body, either because the method carries its parameters in the query or
// because there is no JSON object to send. An empty object still yields a body, with zero parts.
std::shared_ptr<const foundation::BodyParameters> extensionMultipartBody(
    foundation::HTTPMethod method, const std::optional<runtime::Json>& parameters) {
  if (foundation::prefersQueryParameters(method)) return nullptr;
  if (!parameters || !parameters->is_object()) return nullptr;
  std::vector<foundation::MultipartFormDataBodyParameters::Part> parts;
  for (auto it = parameters->begin(); it != parameters->end(); ++it) {
    auto part = foundation::MultipartFormDataBodyParameters::Part::text(
        it.key(), foundation::URLEncodedSerialization::textOf(it.value()));
    // A parameter that forms no text part is skipped, and the others are still sent.
    if (part) parts.push_back(std::move(*part));
  }
  return std::make_shared<foundation::MultipartFormDataBodyParameters>(std::move(parts));
}

}  // namespace selka
