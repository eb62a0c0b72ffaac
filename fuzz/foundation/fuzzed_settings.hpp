#pragma once
// Settings values made of a fuzz input, for the targets that read what the host application
// stored: mostly texts (of any bytes), and every other kind a suite holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/property_value.hpp"
#include "platform/foundation/user_defaults.hpp"

namespace fuzz {

inline foundation::PropertyValue fuzzedPropertyValue(FuzzedDataProvider& input, int depth = 1) {
  using foundation::PropertyValue;
  switch (input.ConsumeIntegralInRange(0, depth > 0 ? 9 : 7)) {
    case 0:
    case 1:
    case 2:
      return PropertyValue(input.ConsumeRandomLengthString(128));
    case 3:
      return PropertyValue(input.ConsumeIntegral<std::int64_t>());
    case 4:
      return PropertyValue(input.ConsumeFloatingPoint<double>());
    case 5:
      return PropertyValue(input.ConsumeBool());
    case 6:
      return PropertyValue(foundation::Date{input.ConsumeFloatingPoint<double>()});
    case 7:
      return PropertyValue(input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 64)));
    case 8: {
      PropertyValue::Array array;
      for (int n = input.ConsumeIntegralInRange(0, 3); n > 0; --n) {
        array.push_back(fuzzedPropertyValue(input, depth - 1));
      }
      return PropertyValue(std::move(array));
    }
    default: {
      PropertyValue::Dictionary dictionary;
      for (int n = input.ConsumeIntegralInRange(0, 3); n > 0; --n) {
        dictionary.insert_or_assign(input.ConsumeRandomLengthString(8),
                                    fuzzedPropertyValue(input, depth - 1));
      }
      return PropertyValue(std::move(dictionary));
    }
  }
}

// Stores a value of the input under the key, or nothing (a value the suite refuses, text that
// is not UTF-8 among them, leaves nothing stored too).
inline void storeFuzzedValue(foundation::UserDefaults& suite, std::string_view key,
                             FuzzedDataProvider& input) {
  suite.removeObjectForKey(key);
  if (input.ConsumeIntegralInRange(0, 4) == 0) return;
  (void)suite.setObject(fuzzedPropertyValue(input), key);
}

}  // namespace fuzz
