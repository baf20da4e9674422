/*
 * Checks the two-way mapping between Action values and their wire names. Each name for the values
 * 0 to 28 must round-trip. Any other text maps to Unknown, including case changes, surrounding
 * spaces and an embedded zero byte. Values outside the enumeration give an empty name.
 */
#include <gtest/gtest.h>

#include "Tovrel/Net/Action.h"

namespace {

using Tovrel::Net::Action;
using Tovrel::Net::FromString;
using Tovrel::Net::ToString;

TEST(ActionTest, EveryWireNameMapsToItsValueAndBack) {
  const char* names[] = {"unknown",    "error",     "login",     "logout",      "message",     "chat",
                         "afk",        "users",     "rooms",     "createRoom",  "joinRoom",    "leaveRoom",
                         "ready",      "startGame", "leaveGame", "startRound",  "dropCounter", "roundTimeOut",
                         "score",      "resign",    "rematch",   "resumeToken", "away",        "back",
                         "resumeGame", "forfeit",   "watch",     "unwatch",     "watchers"};
  // The array index is the enum value, so the list must follow the enumeration's order; for
  // example names[13] is "startGame", which the last check below confirms on its own.
  for (int value = 0; value <= 28; ++value) {
    SCOPED_TRACE(names[value]);
    EXPECT_EQ(static_cast<int>(FromString(names[value])), value);
    EXPECT_EQ(ToString(static_cast<Action>(value)), names[value]);
  }
  EXPECT_EQ(FromString("chat"), Action::Chat);
  EXPECT_EQ(static_cast<int>(FromString("startGame")), 13);
}

TEST(ActionTest, AnyOtherTextIsUnknown) {
  for (const char* text : {"Chat", "CHAT", "startgame", "StartGame", "", "5", "chat ", " chat", "ping", "unknown"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FromString(text), Action::Unknown);
  }
  // The view is six bytes, "chat", a zero and "x", so a match must compare the whole length rather
  // than stop at the zero byte.
  EXPECT_EQ(FromString(std::string_view("chat\0x", 6)), Action::Unknown);
}

TEST(ActionTest, ValueOutsideTheEnumerationHasNoWireName) {
  EXPECT_EQ(ToString(static_cast<Action>(33)), "");
  EXPECT_EQ(ToString(static_cast<Action>(255)), "");
}

}  // namespace
