/*
 * Runs ReadKeymap over a table of cases, each with a fresh memory file, and checks after each call
 * both the result and that the descriptor is gone. The valid text comes from xkbcommon itself,
 * which compiles the us layout and prints it back, so the test needs that layout's data installed.
 */
#include "platform/wayland/wl_keymap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zelvar::platform {
namespace {

// A keymap file as a compositor hands it over: the text and its NUL.
int KeymapFile(const std::string& text) {
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  // c_str() has a NUL behind the text, so size() + 1 bytes write both; for a text of 20 bytes the
  // file holds 21.
  EXPECT_EQ(write(fd, text.c_str(), text.size() + 1), static_cast<ssize_t>(text.size() + 1));
  return fd;
}

// Descriptor numbers are reused, so this tells the truth only while nothing has been opened since
// the close; the test asks right after ReadKeymap returns.
bool Closed(int fd) {
  return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

TEST(ReadKeymap, CompilesOnlyXkbTextAndClosesTheFileEachTime) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  ASSERT_NE(context, nullptr);
  // The case that is no keymap would print its parse errors.
  xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
  xkb_rule_names us{};
  us.layout = "us";
  xkb_keymap* source = xkb_keymap_new_from_names(context, &us, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ASSERT_NE(source, nullptr);
  char* source_text = xkb_keymap_get_as_string(source, XKB_KEYMAP_FORMAT_TEXT_V1);
  const std::string text = source_text;
  // xkbcommon hands over a malloc'ed string, which is freed here once `text` has its own copy.
  std::free(source_text);
  xkb_keymap_unref(source);

  struct Case {
    const char* what;
    std::string text;
    std::uint32_t format;
    // False passes size 0 while the file still holds the full text, so the size alone causes the
    // refusal.
    bool whole_size;
    bool compiles;
  };
  const Case cases[] = {
      {"xkb text", text, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, true, true},
      {"no keymap", text, WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP, true, false},
      {"size 0", text, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, false, false},
      {"not a keymap", "xkb_keymap { garbage", WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, true, false},
  };
  for (const Case& c : cases) {
    const int fd = KeymapFile(c.text);
    const auto size = c.whole_size ? static_cast<std::uint32_t>(c.text.size() + 1) : 0u;
    xkb_keymap* keymap = ReadKeymap(context, c.format, fd, size);
    EXPECT_TRUE(Closed(fd)) << c.what;
    EXPECT_EQ(keymap != nullptr, c.compiles) << c.what;
    if (keymap == nullptr) continue;
    // Evdev's KEY_A (30); xkb's codes are 8 higher.
    xkb_state* state = xkb_state_new(keymap);
    EXPECT_EQ(xkb_state_key_get_one_sym(state, 30 + 8), XKB_KEY_a) << c.what;
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
}

}  // namespace
}  // namespace zelvar::platform
