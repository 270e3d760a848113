// GoogleTest before Xlib, whose macros (None, Bool) break its headers.
// clang-format off
#include <gtest/gtest.h>
#include "platform/x11/x11_icon.h"
// clang-format on

#include "art/art.h"

namespace zelvar::platform {
namespace {

TEST(NetWmIconValueTest, ListsEachImageAsWidthHeightThenArgbRows) {
  const std::vector<long> value = NetWmIconValue(DecodeIco(art::MainIconIco()));
  ASSERT_EQ(value.size(), 2u + 32 * 32 + 2u + 16 * 16);
  EXPECT_EQ(value[0], 32);
  EXPECT_EQ(value[1], 32);
  EXPECT_EQ(value[2 + 32 * 32], 16);
  EXPECT_EQ(value[2 + 32 * 32 + 1], 16);
  // Opaque black corner pixels, as 32-bit cardinals (no sign extension).
  EXPECT_EQ(value[2], 0xFF000000L);
  EXPECT_EQ(value.back(), 0xFF000000L);
}

}  // namespace
}  // namespace zelvar::platform
