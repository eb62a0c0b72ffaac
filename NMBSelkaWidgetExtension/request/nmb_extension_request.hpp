#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "NMBSelkaWidgetExtension/request/key_material.hpp"
#include "cryptology/nmb_request_signature.hpp"
#include "platform/foundation/body_parameters.hpp"
#include "platform/foundation/request.hpp"
#include "platform/runtime/json.hpp"

namespace selka {

// The steps every API request of the extensions shares. Each reads the app-group settings and
// the bundle anew, so a change the host application makes counts from the next request on.

// "https://" + the build's API host.
foundation::URL apiBaseURL();
// The text under the access-token key (the empty text too); none when the suite does not open
// or nothing is stored.
std::optional<std::string> sharedAccessToken();
// "User-Agent" and, with a token, "Authorization: Bearer <token>".
foundation::HTTPHeaderFields extensionHeaderFields(const std::optional<std::string>& accessToken);
// "version" (when the bundle has one), "apikey", "udid" and "tavlin_udid" (each when stored),
// "alt" = "json" and "timezone".
runtime::Json extensionDefaultParameters(std::string_view appkey);
// The defaults, then the request's own parameters over them, then "_sig" and "_ts" for the
// method, the path as declared and the token. "_ts" is an integer.
runtime::Json extensionSignedParameters(foundation::HTTPMethod method, std::string_view path,
                                        const std::optional<std::string>& accessToken,
                                        const std::optional<runtime::Json>& defaults,
                                        const std::optional<runtime::Json>& own,
                                        std::string_view secret,
                                        const cryptology::SignatureClock& clock);
// The time of this thread's event loop clock, read now, as the signature's clock.
cryptology::SignatureClock eventLoopSignatureClock();
// For methods with a body: one multipart/form-data text part per parameter (values as text;
// one that is not UTF-8 is left out). None for GET, HEAD and DELETE or parameters that are not
// an object.
std::shared_ptr<const foundation::BodyParameters> extensionMultipartBody(
    foundation::HTTPMethod method, const std::optional<runtime::Json>& parameters);

// The protocol of the extensions' API requests. A request declares its method, path and
// response step, and may give parameters of its own (selfParameters); the rest are defaults.
// Members are computed anew at every call; the typed session calls parameters() once per send
// (through the query or the body), so one send has one "_ts" and one multipart boundary.
template <class ResponseType>
class NMBExtensionRequest : public foundation::Request<ResponseType> {
 public:
  virtual std::optional<runtime::Json> defaultParameters() const {
    return extensionDefaultParameters(appkey());
  }
  virtual std::optional<runtime::Json> selfParameters() const { return runtime::Json::object(); }

  foundation::URL baseURL() const override { return apiBaseURL(); }
  std::string appkey() const { return storedApiKey(); }
  std::string secretKey() const { return storedSigningSecret(); }
  std::optional<std::string> accessToken() const { return sharedAccessToken(); }

  foundation::HTTPHeaderFields headerFields() const override {
    return extensionHeaderFields(accessToken());
  }
  std::optional<runtime::Json> parameters() const override {
    return extensionSignedParameters(this->method(), this->path(), accessToken(),
                                     defaultParameters(), selfParameters(), secretKey(),
                                     signatureClock());
  }
  std::shared_ptr<const foundation::BodyParameters> bodyParameters() const override {
    if (foundation::prefersQueryParameters(this->method())) return nullptr;
    return extensionMultipartBody(this->method(), parameters());
  }
  // The status check: 200-299 pass the reply on, anything else fails with the status.
  runtime::Json interceptObject(runtime::Json object,
                                const foundation::URLResponse& urlResponse) const override {
    return foundation::RequestBase::interceptObject(std::move(object), urlResponse);
  }

 protected:
  // The clock of the signature's time stamp: the device's, which is the clock of this thread's
  // event loop (a device whose clock was set signs with the time it shows).
  virtual cryptology::SignatureClock signatureClock() const { return eventLoopSignatureClock(); }
};

}  // namespace selka
