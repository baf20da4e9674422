// The wire form of actions: encoding, decoding and what a bad packet does.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "NetTestSupport.h"
#include "Tovrel/Net/Session.h"

namespace {

using Tovrel::Net::Action;
using Tovrel::Net::ActionArgs;
using Tovrel::Net::Session;

using Call = std::tuple<Action, ActionArgs>;

// Keeps what is sent; the wire itself is tested with the real sessions.
class RecordingSession : public Session {
 public:
  // Each dispatched action is recorded before its arguments are checked. A "throw" argument makes
  // the handler throw, and a "close" argument closes the session, so a packet can steer the
  // dispatch walk.
  explicit RecordingSession(std::vector<Call>* calls)
      : Session([calls](Session* from, Action action, const ActionArgs& args) {
          calls->emplace_back(action, args);
          if (args.count("throw")) throw std::runtime_error("handler gave up");
          if (args.count("close")) from->Close();
        }) {}
  // This fixed address is the prefix of every debug line the tests match.
  std::string GetIP() const override { return "192.0.2.7"; }
  bool IsClosed() const override { return closed; }
  void Close() override { closed = true; }
  // Only records, so `sent` holds exactly the text Send encoded, with no framing added.
  void SendPacket(const std::string& packet) override { sent.push_back(packet); }
  // Always empty; the tests feed packets through NotifyPacketReceived instead.
  std::string ReceivePacket() override { return {}; }

  std::vector<std::string> sent;
  bool closed = false;
};

class SessionTest : public ::testing::Test {
 protected:
  // Declared before `session`, so it is constructed before the handler captures its address.
  std::vector<Call> calls;
  RecordingSession session{&calls};
  // Captures the session's log, including the debug lines some tests count.
  NetTest::LogCapture log{true};
};

TEST_F(SessionTest, EncodesOneActionWithSortedArguments) {
  // Each Send becomes one object with one member named after the action. Argument keys are sorted
  // by byte value whatever the insertion order, so "Beta" (uppercase B) comes before "alpha".
  session.Send(Action::Ready, {{"value", "yes"}});
  session.Send(Action::LeaveRoom, {});
  ActionArgs args;
  args.emplace("zeta", "1");
  args.emplace("alpha", "2");
  args.emplace("Beta", "3");
  session.Send(Action::Score, args);
  EXPECT_EQ(session.sent, (std::vector<std::string>{R"({"ready":{"value":"yes"}})", R"({"leaveRoom":{}})",
                                                    R"({"score":{"Beta":"3","alpha":"2","zeta":"1"}})"}));
}

TEST_F(SessionTest, EncodesTextAsRawUtf8AndEscapesOnlyWhatJsonNeeds) {
  session.Send(Action::Chat, {{"message", "Grüße \"du\" \\ 四目並べ\n"}});
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0], "{\"chat\":{\"message\":\"Grüße \\\"du\\\" \\\\ 四目並べ\\n\"}}");
}

TEST_F(SessionTest, SentAndReceivedDebugLinesHideThePassword) {
  // The wire keeps the real password, while both debug lines show "***" in its place, with the
  // keys in sorted order.
  session.Send(Action::Login, {{"user", "ann"}, {"pwd", "s3cret-pw"}, {"version", "1.0000"}});
  session.NotifyPacketReceived(R"({"login":{"user":"ann","pwd":"s3cret-pw"}})");
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_NE(session.sent[0].find("\"pwd\":\"s3cret-pw\""), std::string::npos);
  EXPECT_FALSE(log.Contains("s3cret-pw"));
  EXPECT_EQ(log.Count(R"(192.0.2.7 - sending packet: {"login":{"pwd":"***","user":"ann","version":"1.0000"}})"), 1);
  EXPECT_EQ(log.Count(R"(192.0.2.7 - received packet: {"login":{"pwd":"***","user":"ann"}})"), 1);
}

TEST_F(SessionTest, InvalidUtf8IsReplacedAndTheRestSent) {
  struct Case {
    std::string name;
    std::string value;
    std::string expected;
  };
  const std::string replacement = "\xEF\xBF\xBD";
  // The cases are a lone invalid byte, a character cut off at the end, a two-byte pair that gives
  // one replacement per byte, and a bad byte in a key rather than a value.
  const Case cases[] = {
      {"message", "ok\xFF!", R"({"chat":{"message":"ok)" + replacement + R"(!"}})"},
      {"message", "cut \xE5\x9B", R"({"chat":{"message":"cut )" + replacement + R"("}})"},
      {"message", "\xC0\xAF", R"({"chat":{"message":")" + replacement + replacement + R"("}})"},
      {"to\x80", "x", R"({"chat":{"to)" + replacement + R"(":"x"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    session.sent.clear();
    session.Send(Action::Chat, {{c.name, c.value}});
    EXPECT_EQ(session.sent, std::vector<std::string>{c.expected});
  }
  // Bad UTF-8 on the sending side is replaced and never closes the session.
  EXPECT_FALSE(session.closed);
}

TEST_F(SessionTest, DispatchesMembersInAscendingNameOrder) {
  // The packet lists rooms before chat, yet chat is dispatched first, because members are walked
  // in ascending name order.
  session.NotifyPacketReceived(R"({"rooms":{"action":"remove","id":"3"},"chat":{"message":"hi"}})");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], Call(Action::Chat, ActionArgs{{"message", "hi"}}));
  EXPECT_EQ(calls[1], Call(Action::Rooms, ActionArgs{{"action", "remove"}, {"id", "3"}}));
  EXPECT_TRUE(log.Contains("192.0.2.7 - received packet: {\"rooms\""));
}

TEST_F(SessionTest, EmptyObjectDispatchesNothingAndLogsOnlyTheDebugLine) {
  // "{}" is valid JSON with no members, so it only produces the received-packet debug line.
  session.NotifyPacketReceived("{}");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(session.closed);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SessionTest, UnknownActionReachesTheHandlerAsUnknown) {
  // An unknown member name still reaches the handler, with its arguments, as Action::Unknown.
  session.NotifyPacketReceived(R"({"ping":{}})");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], Call(Action::Unknown, ActionArgs{}));
}

TEST_F(SessionTest, NonAsciiArgumentsArriveAsUtf8) {
  session.NotifyPacketReceived("{\"chat\":{\"message\":\"\\u00e9t\\u00e9 \xe5\x9b\x9b\"}}");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<1>(calls[0]).at("message"), "été 四");
}

TEST_F(SessionTest, InvalidJsonIsAnsweredWithErrorAndCloses) {
  // The texts are an unfinished object, trailing text, two objects, an empty packet and a bare
  // word. Each gets the errno 100 answer and a close, and nothing is dispatched.
  for (const char* text : {"{", R"({"chat":{}} trailing)", R"({"chat":{}}{})", "", "chat"}) {
    SCOPED_TRACE(text);
    calls.clear();
    session.sent.clear();
    // Reset, because the same fixture session is reused across all cases.
    session.closed = false;
    session.NotifyPacketReceived(text);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(session.sent, std::vector<std::string>{R"({"error":{"errno":"100"}})"});
    EXPECT_TRUE(session.closed);
    EXPECT_TRUE(log.Contains(std::string("Packet contains invalid JSON (disconnecting): ") + text));
  }
}

TEST_F(SessionTest, NestingBeyondTheLimitIsInvalidJson) {
  // nested(n) puts n arrays inside each other; nested(2) is "[[]]". With the packet object and the
  // chat object, nested(6) makes eight levels and nested(7) makes nine.
  const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  struct Case {
    std::string packet;
    bool refused;
  };
  const Case cases[] = {
      // Eight levels of containers are the most a packet may have.
      {R"({"chat":{"message":)" + nested(6) + "}}", false},
      {R"({"chat":{"message":)" + nested(7) + "}}", true},
      // Deep enough to exhaust the stack of anything that walks it recursively.
      {R"({"login":{"pwd":"s3cret"},"z":)" + nested(100000) + "}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet.substr(0, 40));
    session.sent.clear();
    session.closed = false;
    session.NotifyPacketReceived(c.packet);
    // Even the accepted case dispatches nothing, since its message is an array rather than a
    // string.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(session.closed, c.refused);
    EXPECT_EQ(session.sent.size(), c.refused ? 1u : 0u);
  }
  // Only the two refused cases write the invalid-JSON line.
  EXPECT_EQ(log.Count("Packet contains invalid JSON (disconnecting): "), 2);
}

TEST_F(SessionTest, InvalidPacketIsLoggedAsAShortEscapedExcerpt) {
  std::string escapes;
  // The long case logs "[" followed by 199 escaped bytes, then the ellipsis and the full length, 1
  // + 1048576 = 1048577 bytes.
  for (int i = 0; i < 199; ++i) escapes += "\\x1b";
  struct Case {
    std::string packet;
    std::string logged;
  };
  // Control and non-ASCII bytes become \x with two lowercase hex digits, a backslash is doubled,
  // and other printable ASCII stays as it is.
  const Case cases[] = {
      {"{\"chat\x1b[2J\x07", R"({"chat\x1b[2J\x07)"},
      {"\xC3\xA9\\\n", R"(\xc3\xa9\\\x0a)"},
      {"[" + std::string(1 << 20, '\x1b'), "[" + escapes + "... (1048577 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged.substr(0, 40));
    session.NotifyPacketReceived(c.packet);
    EXPECT_TRUE(log.Contains("Packet contains invalid JSON (disconnecting): " + c.logged + "\n"));
  }
  // No raw escape byte may reach any captured log line.
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.find('\x1b'), std::string::npos);
}

TEST_F(SessionTest, HandlerThatClosesTheSessionEndsTheWalk) {
  // "afk" sorts before "chat" and closes the session through its "close" argument, so chat is
  // never dispatched.
  session.NotifyPacketReceived(R"({"afk":{"close":"1"},"chat":{"message":"after close"}})");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<0>(calls[0]), Action::Afk);
  EXPECT_TRUE(session.closed);
}

TEST_F(SessionTest, WrongShapesAreLoggedAndKeepTheSessionOpen) {
  struct Case {
    const char* packet;
    std::size_t dispatched;
  };
  // These packets are valid JSON with the wrong shape. Unlike invalid JSON, each logs one
  // processing failure, sends nothing and leaves the session open.
  const Case cases[] = {
      {R"({"chat":{"message":5}})", 0},
      {R"({"chat":"hello"})", 0},
      {R"({"chat":null})", 0},
      {R"({"chat":{"message":{"nested":"x"}}})", 0},
      {R"(["chat"])", 0},
      {R"("chat")", 0},
      {R"(42)", 0},
      // The walk stops at the bad member; what went before stays dispatched.
      {R"({"afk":{"value":"yes"},"chat":{"message":[]},"ready":{"value":"no"}})", 1},
      {R"({"afk":{"throw":"1"},"chat":{"message":"never"}})", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    calls.clear();
    // Counted before and after, because the log keeps lines from earlier cases.
    const int failures = log.Count("Packet processing failed: ");
    session.NotifyPacketReceived(c.packet);
    EXPECT_EQ(calls.size(), c.dispatched);
    EXPECT_EQ(log.Count("Packet processing failed: "), failures + 1);
    EXPECT_TRUE(session.sent.empty());
    EXPECT_FALSE(session.closed);
  }
  // The exception's message is included in the logged failure line.
  EXPECT_TRUE(log.Contains("Packet processing failed: handler gave up"));
}

}  // namespace
