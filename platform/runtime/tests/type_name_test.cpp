#include "platform/runtime/type_name.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace runtime {
namespace {

struct Plain {};
template <class T>
struct Holder {};

}  // namespace

namespace outer::inner {
struct Deep {};
}  // namespace outer::inner

namespace {

TEST(TypeNameTest, ReadableAndUnqualifiedNames) {
  EXPECT_EQ(typeName<outer::inner::Deep>(), "runtime::outer::inner::Deep");
  EXPECT_EQ(typeName<int>(), "int");
  struct Case {
    std::string actual;
    const char* expected;
  };
  const Case cases[] = {
      {unqualifiedTypeName<outer::inner::Deep>(), "Deep"},
      {unqualifiedTypeName<Plain>(), "Plain"},
      {unqualifiedTypeName<int>(), "int"},
      // Template arguments keep their namespaces; only the outer name loses its own.
      {unqualifiedTypeName<Holder<outer::inner::Deep>>(), "Holder<runtime::outer::inner::Deep>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
}  // namespace runtime
