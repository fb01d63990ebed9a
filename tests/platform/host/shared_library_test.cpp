/*
 * Tries library names in order, with the C library as the one that loads, and checks symbol lookup
 * and the error text.
 */
#include "platform/host/shared_library.h"

#include <gtest/gtest.h>

#include <cstring>  // for strlen

namespace {

using platform::SharedLibrary;

TEST(SharedLibrary, TheFirstNameThatLoadsServesAndAMissingOneIsNamed) {
  SharedLibrary later{"libdorvak-absent.so.1", "libc.so.6"};
  ASSERT_TRUE(later.loaded());
  EXPECT_EQ(later.error(), "");
  // Taking the type from strlen itself lets the bound address be called with the right signature.
  decltype(&std::strlen) length = nullptr;
  ASSERT_TRUE(later.Bind(length, "strlen"));
  EXPECT_EQ(length("four"), 4u);

  // A failed lookup sets the error but does not unload the library.
  EXPECT_EQ(later.Address("dorvak_absent_symbol"), nullptr);
  EXPECT_EQ(later.error(), "symbol dorvak_absent_symbol is missing");
  EXPECT_TRUE(later.loaded());

  // None loads: the reason is the first name's.
  const SharedLibrary none{"libdorvak-absent.so.1", "libdorvak-other.so.2"};
  EXPECT_FALSE(none.loaded());
  EXPECT_NE(none.error().find("libdorvak-absent.so.1"), std::string::npos) << none.error();
  EXPECT_EQ(none.error().find("libdorvak-other"), std::string::npos) << none.error();
}

}  // namespace
