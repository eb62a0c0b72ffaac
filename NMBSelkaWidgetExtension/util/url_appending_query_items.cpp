#include "NMBSelkaWidgetExtension/util/url_appending_query_items.hpp"

#include <string_view>

namespace selka {

std::optional<foundation::URL> appendingQueryItems(const foundation::URL& url,
                                                   const std::vector<std::string>& items) {
  if (items.empty()) return url;
  const std::string& text = url.absoluteString();
  // The fragment starts at the first "#", the query at the first "?" before it. Cutting there
  // (rather than removing every copy of "?query" and "#fragment") leaves a path, query or
  // fragment that happens to repeat those texts intact.
  const auto hash = text.find('#');
  const std::string_view beforeFragment = std::string_view(text).substr(0, hash);
  const auto question = beforeFragment.find('?');
  const std::string_view base = beforeFragment.substr(0, question);

  std::string query = "?";
  if (question != std::string_view::npos) query += beforeFragment.substr(question + 1);
  if (query.size() > 1 && query.back() != '&') query += '&';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) query += '&';
    query += items[i];
  }

  std::string result(base);
  result += query;
  if (hash != std::string::npos) result += text.substr(hash);
  return foundation::URL::URLWithString(result);
}

}  // namespace selka
