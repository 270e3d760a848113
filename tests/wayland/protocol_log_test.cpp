// Reading a protocol log as its messages, whatever width the time stamp
// prints at: libwayland pads a stamp below 1,000,000 ms with spaces, which
// happens for about 17 minutes in every 71.6.

#include "tests/wayland/harness/protocol_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvar::wtest {
namespace {

// Each case is one whole line, newline included, and the full vector is compared, so an extra
// message fails the test as a wrong field does.
TEST(ProtocolLogTest, ReadsEachMessageWhateverTheStampsWidth) {
  // The expected message holds, in order: whether the line carries the "->" of a request, the
  // object with its id, the name after the dot, and the text between the parentheses as one
  // unsplit string.
  struct Case {
    const char* line;
    ProtocolMessage message;
  };
  // The same request and the same event appear under stamps of different widths and must read
  // alike. What stands between stamp and message, "discarded" or "{default queue}", is dropped,
  // and a discarded request still counts as sent.
  const Case cases[] = {
      {"[4061829.412]  -> xdg_toplevel@11.set_app_id(\"zelvar\")\n",
       {true, "xdg_toplevel@11", "set_app_id", "\"zelvar\""}},
      {"[  82244.841]  -> xdg_toplevel@11.set_app_id(\"zelvar\")\n",
       {true, "xdg_toplevel@11", "set_app_id", "\"zelvar\""}},
      {"[      3.000]  -> wl_surface@3.commit()\n", {true, "wl_surface@3", "commit", ""}},
      {"[4061829.412] wl_callback@12.done(1)\n", {false, "wl_callback@12", "done", "1"}},
      {"[  82244.998] wl_callback@12.done(1)\n", {false, "wl_callback@12", "done", "1"}},
      {"[  82245.002] xdg_toplevel@11.configure(1024, 640, array[4])\n",
       {false, "xdg_toplevel@11", "configure", "1024, 640, array[4]"}},
      {"[  82245.053]  -> wl_shm@6.create_pool(new id wl_shm_pool@13, fd 12, 2621440)\n",
       {true, "wl_shm@6", "create_pool", "new id wl_shm_pool@13, fd 12, 2621440"}},
      {"[  82245.066] discarded  -> wl_surface@3.attach(nil, 0, 0)\n",
       {true, "wl_surface@3", "attach", "nil, 0, 0"}},
      {"[  82245.066] {default queue} wl_pointer@20.motion(7, 10.0, 2.5)\n",
       {false, "wl_pointer@20", "motion", "7, 10.0, 2.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ProtocolMessages(c.line), std::vector<ProtocolMessage>{c.message});
  }
}

// The program's own lines are no messages, and a line the process has not
// finished writing is not read yet.
TEST(ProtocolLogTest, LeavesOutOtherLinesAndAnUnfinishedLast) {
  const std::string log =
      "zelvar: Application Error: EConvertError: 'ABC' is not a valid integer value\n"
      "[1082244.853]  -> wl_display@1.sync(new id wl_callback@12)\n"
      "[ 182244.992] wl_display@1.delete_id(12)\n"
      "wl_surface@3.commit()\n"
      "[  82245.076]  -> wl_surface@3.comm";
  // The stamps are gone and the arrow stays, so a search of this text need not allow for padding.
  EXPECT_EQ(ProtocolText(log),
            "-> wl_display@1.sync(new id wl_callback@12)\n"
            "wl_display@1.delete_id(12)\n");
}

// The program's own lines, as it wrote them, apart from the messages.
TEST(ProtocolLogTest, OwnLinesAreTheRest) {
  // Unlike an unfinished message, an unfinished last line of the program's own is kept, without a
  // newline added.
  EXPECT_EQ(OwnLines("[  82244.853]  -> wl_display@1.sync(new id wl_callback@12)\n"
                     "zelvar: Application Error: boom\n"
                     "[1082244.992] wl_display@1.delete_id(12)\n"
                     "zelvar: unfinished"),
            "zelvar: Application Error: boom\nzelvar: unfinished");
}

// The order of lines decides, not the stamps: in the last case the second enter, stamped
// 82245.002, follows a leave stamped 182245.002 and still gives the focus back.
TEST(ProtocolLogTest, TheFocusIsTheClientsFromItsLastEnterToTheNextLeave) {
  constexpr const char* kEnter = "[  82245.002] wl_keyboard@20.enter(31, wl_surface@3, array[0])\n";
  constexpr const char* kLeave = "[ 182245.002] wl_keyboard@20.leave(32, wl_surface@3)\n";
  constexpr const char* kPointer =
      "[1082245.002] wl_pointer@21.enter(33, wl_surface@3, 4.0, 5.0)\n";
  struct Case {
    std::string log;
    bool focused;
  };
  // A pointer's enter neither gives the keyboard focus nor, coming last, takes it away.
  for (const Case& c : {Case{"", false}, Case{kPointer, false}, Case{kEnter, true},
                        Case{std::string(kEnter) + kLeave, false},
                        Case{std::string(kEnter) + kLeave + kEnter + kPointer, true}}) {
    SCOPED_TRACE(c.log);
    EXPECT_EQ(HasKeyboardFocus(c.log), c.focused);
  }
  EXPECT_TRUE(HasPointerFocus(kPointer));
  // This leave is the keyboard's, so the pointer keeps its focus; only the wl_pointer leave below
  // ends it.
  EXPECT_TRUE(HasPointerFocus(std::string(kPointer) + kLeave));
  EXPECT_FALSE(HasPointerFocus(std::string(kPointer) +
                               "[  82245.102] wl_pointer@21.leave(34, wl_surface@3)\n"));
}

}  // namespace
}  // namespace zelvar::wtest
