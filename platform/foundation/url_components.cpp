/*
 * Keeps an editable parsed URL behind a pointer, so that the Boost type stays out of the header. A
 * text enters through fromString, the query is read and replaced in encoded form, and url() sends
 * the buffer through URLWithString, which checks it again. Copies duplicate the parts; a
 * moved-from object has none and may only be destroyed or assigned to.
 */
#include "platform/foundation/url_components.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace foundation {

struct URLComponents::Parts {
  boost::urls::url url;
};

URLComponents::URLComponents(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
URLComponents::URLComponents(const URLComponents& other)
    : parts_(std::make_unique<Parts>(*other.parts_)) {}
URLComponents& URLComponents::operator=(const URLComponents& other) {
  if (this != &other) parts_ = std::make_unique<Parts>(*other.parts_);
  return *this;
}
URLComponents::URLComponents(URLComponents&&) noexcept = default;
URLComponents& URLComponents::operator=(URLComponents&&) noexcept = default;
URLComponents::~URLComponents() = default;

std::optional<URLComponents> URLComponents::fromString(std::string_view text) {
  // The same check as URL's, so that whatever is taken here also forms a URL.
  if (!URL::URLWithString(text)) return std::nullopt;
  auto parsed = boost::urls::parse_uri_reference(text);
  if (!parsed) return std::nullopt;
  return URLComponents(std::make_unique<Parts>(Parts{boost::urls::url(*parsed)}));
}

std::optional<std::string> URLComponents::percentEncodedQuery() const {
  if (!parts_->url.has_query()) return std::nullopt;
  return std::string(parts_->url.encoded_query());
}

bool URLComponents::setPercentEncodedQuery(std::optional<std::string_view> query) {
  if (!query) {
    parts_->url.remove_query();
    return true;
  }
  // Must come before the setter, because pct_string_view throws on a malformed escape.
  if (!isPercentEncodedQuery(*query)) return false;
  parts_->url.set_encoded_query(boost::urls::pct_string_view(*query));
  return true;
}

std::optional<URL> URLComponents::url() const {
  return URL::URLWithString(std::string_view(parts_->url.buffer()));
}

}  // namespace foundation
