// The list window's rules, one table row per sequence of changes of one
// entry as one connection would have heard them: what it hears at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tovrel/Server/ListCoalescer.h"

namespace {

using Tovrel::Server::ClientId;
using Tovrel::Server::ListCoalescer;
using Tovrel::Server::SharedPacket;
using Change = ListCoalescer::Change;

// An outbox that only records what it is asked to do: each Send becomes the client id followed by
// the packet text, and each Close becomes the id followed by " closed". A test can then compare
// the whole order of delivery as one vector of strings. Packets here begin with a space, so client
// 1 with " set b" is recorded as "1 set b".
struct Record : Tovrel::Server::IOutbox {
  void Send(ClientId client, const SharedPacket& packet) override { sent.push_back(std::to_string(client) + *packet); }
  void Close(ClientId client) override { sent.push_back(std::to_string(client) + " closed"); }
  std::vector<std::string> sent;
};

// Wraps text in the shared, immutable packet type that SendChange and Send take.
SharedPacket Text(const std::string& text) {
  return std::make_shared<const std::string>(text);
}

struct Step {
  Change change;
  const char* packet;
};
// One row of the table. The steps all go to client 1 for entry "u:x", and heard is the exact
// outbox record expected after Flush.
struct CoalesceCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> heard;
};

TEST(ListCoalescerTest, KeepsTheNewestChangeOfEachEntryInTheWordingTheClientNeeds) {
  const CoalesceCase cases[] = {
      {"SetsKeepTheNewest", {{Change::Set, " set a"}, {Change::Set, " set b"}}, {"1 set b"}},
      {"AnAddStaysAnAdd", {{Change::Add, " add a"}, {Change::Set, " set b"}}, {"1 add(set b)"}},
      {"AddedThenRemovedIsNeverHeard", {{Change::Add, " add a"}, {Change::Set, " set b"}, {Change::Remove, " rm"}}, {}},
      {"RemovedAndAddedAgainIsHeardOnce",
       {{Change::Add, " add"}, {Change::Remove, " rm"}, {Change::Add, " add c"}},
       {"1 add c"}},
      {"SetThenRemovedIsARemoval", {{Change::Set, " set a"}, {Change::Remove, " rm"}}, {"1 rm"}},
      {"RemovedThenBackIsTheNewest", {{Change::Remove, " rm"}, {Change::Add, " add d"}}, {"1 add d"}},
  };
  for (const CoalesceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Record record;
    // The second argument turns the holding window on. The last test passes false and gets every
    // change at once.
    ListCoalescer lists(record, true);
    int wakes = 0;
    // Counts wakes. The check below expects exactly one wake however many steps a row has, so the
    // callback runs when the first change is held, not once per change.
    lists.OnFirstHeld([&] { ++wakes; });
    for (const Step& step : c.steps) {
      const std::string text = step.packet;
      // The factory rewrites the step's own packet as an add, so " set b" becomes " add(set b)".
      // That is the wording "AnAddStaysAnAdd" expects when a Set follows an unheard Add.
      lists.SendChange(1, "u:x", step.change, Text(text), [&] { return Text(" add(" + text.substr(1) + ")"); });
    }
    // While the window is on, nothing reaches the outbox before Flush.
    EXPECT_TRUE(record.sent.empty());
    EXPECT_EQ(wakes, 1);
    lists.Flush();
    EXPECT_EQ(record.sent, c.heard);
    EXPECT_FALSE(lists.Holding());
  }
}

// Connection 1's two held entries go out in the order they were first held, ahead of its chat
// packet. Connection 2's held change is only sent when it is closed, so it comes after connection
// 1's chat. Drop discards connection 3's held change, which never appears.
TEST(ListCoalescerTest, OtherPacketsGoAfterWhatIsHeldForTheirConnectionOnly) {
  Record record;
  ListCoalescer lists(record, true);
  const auto no_add = [] { return Text(" ?"); };
  lists.SendChange(1, "u:x", Change::Set, Text(" x1"), no_add);
  lists.SendChange(1, "r:3", Change::Add, Text(" r3"), no_add);
  lists.SendChange(2, "u:x", Change::Set, Text(" x1"), no_add);
  lists.SendChange(3, "u:x", Change::Set, Text(" x1"), no_add);
  lists.Send(1, Text(" chat"));
  lists.Close(2);
  lists.Drop(3);
  EXPECT_EQ(record.sent, (std::vector<std::string>{"1 x1", "1 r3", "1 chat", "2 x1", "2 closed"}));
  EXPECT_FALSE(lists.Holding());
}

TEST(ListCoalescerTest, WithoutAWindowEveryChangeGoesAtOnce) {
  Record record;
  ListCoalescer lists(record, false);
  // Without a window each change goes out as its own packet. The add-wording factory is never
  // used, since " ?" is never recorded.
  lists.SendChange(1, "u:x", Change::Add, Text(" a"), [] { return Text(" ?"); });
  lists.SendChange(1, "u:x", Change::Remove, Text(" r"), [] { return Text(" ?"); });
  EXPECT_EQ(record.sent, (std::vector<std::string>{"1 a", "1 r"}));
}

}  // namespace
