#pragma once

#include <cstddef>

#include "NMBSelkaWidgetExtension/request/nmb_extension_request.hpp"
#include "platform/foundation/url_request.hpp"

namespace selka {

// The most bytes a widget request's reply may have. A widget's replies are a few kilobytes;
// the transport's own cap is sized for an application, and a reply near it would be parsed
// and decoded inside a widget's 30 MB. A larger reply ends the transfer and fails the request
// as a bad reply does.
inline constexpr std::size_t kWidgetReplyLimit = 1024 * 1024;

// The API requests of the widgets: the extension's requests with the widget's reply cap.
template <class ResponseType>
class NMBWidgetRequest : public NMBExtensionRequest<ResponseType> {
 public:
  foundation::URLRequest interceptRequest(foundation::URLRequest request) const override {
    if (!request.maxResponseSize() || *request.maxResponseSize() > kWidgetReplyLimit) {
      request.setMaxResponseSize(kWidgetReplyLimit);
    }
    return request;
  }
};

}  // namespace selka
