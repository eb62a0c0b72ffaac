// The readers that let go of a long list while they read it: json::decodeFilteringList, and the
// widget's two reply parsers built on it (the hot rank keeps the entries a face draws, the
// hitmap the days its rows show). The first input byte picks the reader; the rest is the text.
//   decodeFilteringList: keeping every element gives what json::decode gives, failures and their
//     messages included; keeping by position (a mask the next eight bytes give) gives decode's
//     value with the list's other elements taken out; the filter sees each list's elements in
//     order from 0; and a filter that throws ends the read with its own exception.
//   the reply parsers: a reply read through the parser and then taken by the request fails
//     where the plain JSON parser's reading fails, and gives what it gives, less what the widget
//     never shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "NMBSelkaWidgetExtension/hitmap/subject_hitmap_request.hpp"
#include "NMBSelkaWidgetExtension/hot_rank/subject_collection_request.hpp"
#include "fuzz/fuzz_support.hpp"
#include "platform/foundation/data_parser.hpp"
#include "platform/foundation/url.hpp"
#include "platform/foundation/url_request.hpp"
#include "platform/runtime/errors.hpp"
#include "platform/runtime/json.hpp"

namespace {

namespace json = runtime::json;
using runtime::Json;

// The lists the readers filter, and one no reply has.
constexpr const char* kListKeys[] = {"subject_collection_items", "data", "items"};

struct Outcome {
  std::optional<Json> value;
  std::string error;
};

template <class Read>
Outcome outcomeOf(Read read) {
  try {
    return {read(), {}};
  } catch (const runtime::FormatException& error) {
    return {std::nullopt, error.toString()};
  }
}

// Thrown by a filter that was told to stop.
struct Stop {};

void filteringList(std::string_view text, const std::string& key, std::uint64_t mask) {
  const Outcome whole = outcomeOf([&] { return json::decode(text); });

  // Every element kept.
  std::size_t expected = 0;
  const auto keepAll = [&](const Json&, std::size_t index) {
    // Each list under the key (a key given twice has two) is read from its first element.
    fuzz::check(index == expected || index == 0);
    expected = index + 1;
    return true;
  };
  const Outcome all = outcomeOf([&] { return json::decodeFilteringList(text, key, keepAll); });
  fuzz::check(all.value == whole.value && all.error == whole.error);

  // Kept by position: bit i of the mask keeps the elements at positions i, i + 64, ...
  const auto byMask = [&](const Json&, std::size_t index) { return (mask >> (index % 64)) & 1; };
  const Outcome some = outcomeOf([&] { return json::decodeFilteringList(text, key, byMask); });
  fuzz::check(some.value.has_value() == whole.value.has_value());
  if (whole.value) {
    Json kept = *whole.value;
    if (kept.is_object()) {
      const auto list = kept.find(key);
      if (list != kept.end() && list->is_array()) {
        Json::array_t left;
        for (std::size_t i = 0; i < list->size(); ++i) {
          if (byMask((*list)[i], i)) left.push_back((*list)[i]);
        }
        *list = std::move(left);
      }
    }
    fuzz::check(*some.value == kept);
  }

  // A filter that throws at the element the mask's low byte names.
  const std::size_t stopAt = mask & 0xFF;
  bool stopped = false;
  const auto stopping = [&](const Json&, std::size_t index) {
    if (index == stopAt) {
      stopped = true;
      throw Stop{};
    }
    return true;
  };
  try {
    (void)json::decodeFilteringList(text, key, stopping);
    fuzz::check(!stopped);
  } catch (const Stop&) {
    fuzz::check(stopped);
  } catch (const runtime::FormatException&) {
    fuzz::check(!stopped);
  }
}

const foundation::URLResponse& okResponse() {
  static const foundation::URLResponse response(
      *foundation::URL::URLWithString("https://api.nimbo.test/"), 200);
  return response;
}

// The request's record from the reply read by `parser`, as JSON; none when reading or taking it
// failed (with one of the platform's errors).
template <class Request, class Shown>
std::optional<Json> recordOf(const Request& request, const foundation::DataParser& parser,
                             std::string_view text, Shown shown) {
  try {
    const Json object = request.interceptObject(parser.parse(text), okResponse());
    return shown(request.response(object, okResponse()));
  } catch (const runtime::Error&) {
    return std::nullopt;
  }
}

template <class Request, class Shown>
void replyParser(std::string_view text, Shown shown) {
  const Request request;
  const foundation::JSONDataParser plain;
  const auto streamed = recordOf(request, *request.dataParser(), text, shown);
  const auto whole = recordOf(request, plain, text, shown);
  fuzz::check(streamed == whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      std::uint64_t mask = 0;
      const std::size_t maskBytes = std::min(rest.size(), sizeof mask);
      std::memcpy(&mask, rest.data(), maskBytes);
      const char* key = kListKeys[(data[0] / 3) % std::size(kListKeys)];
      filteringList(rest.substr(maskBytes), key, mask);
      break;
    }
    case 1:
      // The face draws the first entries: the records agree on them and on all else.
      replyParser<selka::SubjectCollectionRequest>(
          rest, [](selka::NMBSubjectCollectionItemArray record) {
            if (record.items.size() > selka::kMostEntriesDrawn) {
              record.items.erase(record.items.begin() + selka::kMostEntriesDrawn,
                                 record.items.end());
            }
            return record.toJson();
          });
      break;
    default:
      // The record keeps only the days its rows show, however it was read.
      replyParser<selka::SubjectHitmapRequest>(
          rest, [](const selka::SubjectHitmapResult& record) { return record.toJson(); });
      break;
  }
  return 0;
}
