#include "platform/runtime/type_name.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/runtime/errors.hpp"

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

// A crash report names a foreign exception's type readably.
TEST(TypeNameTest, ErrorDescriptionsNameForeignExceptionsReadably) {
  const auto described = describeError(std::make_exception_ptr(std::out_of_range("index 3")));
  EXPECT_EQ(described.typeName, "std::out_of_range");
  EXPECT_EQ(described.text, "index 3");
}

}  // namespace
}  // namespace runtime
