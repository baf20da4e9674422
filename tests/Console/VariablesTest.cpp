/*
 * Tests Boolean, Float and String console variables. LoadValue parses text and may throw, and
 * ToString formats the stored value. A callback set with SetCallback runs after each successful
 * set. Free functions count or record callback runs in globals, and SetUp resets the counter
 * before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Tovrel/Console/Console.h"

namespace Tovrel::Console {
namespace {

int g_callbacks = 0;
void CountCallback() {
  ++g_callbacks;
}

class VariablesTest : public ::testing::Test {
 protected:
  void SetUp() override { g_callbacks = 0; }
};

struct BooleanCase {
  const char* text;
  bool value;
};

// "true" and "false" match in any case. Other text is read as a leading integer, skipping leading
// blanks and ignoring trailing text, and any nonzero value is true, so "12x" is true and "0abc"
// false.
TEST_F(VariablesTest, BooleanReadsWordsAndIntegers) {
  const BooleanCase cases[] = {
      {"TRUE", true}, {"true", true}, {"1", true},      {"2", true},     {" 7", true},
      {"-3", true},   {"0", false},   {"False", false}, {"0abc", false}, {"fAlSe", false},
      {"+0", false},  {"\t0", false}, {"12x", true},    {"-0", false},   {"2147483647", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from the opposite value shows that each row really changes the variable.
    Variables::Boolean variable("Flag", !c.value);
    variable.LoadValue(c.text);
    EXPECT_EQ(static_cast<bool>(variable), c.value);
    EXPECT_EQ(variable.ToString(), c.value ? "true" : "false");
  }
}

struct BadNumberCase {
  const char* text;
  bool out_of_range;  // else invalid argument
};

// Loading the case's text throws the exception it names, from the standard
// conversion `function` ("stoi", "stod").
template <typename Variable>
void ExpectRejected(Variable& variable, const BadNumberCase& c, const char* function) {
  try {
    variable.LoadValue(c.text);
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_TRUE(c.out_of_range);
    EXPECT_STREQ(e.what(), function);
  } catch (const std::invalid_argument& e) {
    EXPECT_FALSE(c.out_of_range);
    EXPECT_STREQ(e.what(), function);
  }
}

// Text with no leading integer throws stoi's invalid_argument, and integers beyond int, like
// 99999999999 or -2147483649, throw out_of_range. Either way the value stays true and the callback
// never runs.
TEST_F(VariablesTest, BooleanRejectsTextWithoutNumberAndKeepsValue) {
  const BadNumberCase cases[] = {{"abc", false}, {"", false},           {"maybe", false},
                                 {" ", false},   {"99999999999", true}, {"-2147483649", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Variables::Boolean variable("Flag", true);
    variable.SetCallback(&CountCallback);
    ExpectRejected(variable, c, "stoi");
    EXPECT_TRUE(variable);
    EXPECT_EQ(g_callbacks, 0);
  }
}

struct FloatCase {
  const char* text;
  float value;
};

// Float reads the longest leading decimal number and ignores the rest, so "0.25x" is 0.25 and "1e"
// is 1, an exponent without digits being left out.
TEST_F(VariablesTest, FloatReadsDecimalAndExponentNotation) {
  // Hexadecimal is not a notation of its own: "0x10" reads as 0 followed by other text.
  const FloatCase cases[] = {{"1e3", 1000.0f},
                             {"0.25x", 0.25f},
                             {" 800", 800.0f},
                             {"-1.5", -1.5f},
                             {"0.6", 0.6f},
                             {"7", 7.0f},
                             {"2.5E-1", 0.25f},
                             {"+.5", 0.5f},
                             {"1e", 1.0f},
                             {"0x10", 0.0f},
                             {"0x1p3", 0.0f},
                             {"-0", -0.0f},
                             {"3.4028235e38", 3.4028235e38f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Variables::Float variable("Value", 3.0f);
    variable.LoadValue(c.text);
    EXPECT_EQ(static_cast<float>(variable), c.value);
  }
}

// 1e39 fits a double but exceeds the float maximum of about 3.4e38, so it is rejected as out of
// range just like 1e999. The value stays 3 and no callback runs.
TEST_F(VariablesTest, FloatRejectsTextWithoutNumberAndKeepsValue) {
  // Sizes and time limits are read from these: neither infinity nor NaN may get in.
  const BadNumberCase cases[] = {{"", false},       {"x1", false},   {".", false},    {"1e999", true},
                                 {"-1e999", true},  {"1e39", true},  {"-1e39", true}, {"nan", false},
                                 {"NaN(1)", false}, {"-nan", false}, {"inf", false},  {"-Infinity", false},
                                 {" +inf", false},  {"- 1", false},  {"+-1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Variables::Float variable("Value", 3.0f);
    variable.SetCallback(&CountCallback);
    ExpectRejected(variable, c, "stod");
    EXPECT_EQ(static_cast<float>(variable), 3.0f);
    EXPECT_EQ(g_callbacks, 0);
  }
}

struct FloatTextCase {
  float value;
  const char* text;
};

// ToString gives the shortest text that reads back as the same float. So 0.1f prints "0.1" though
// its exact value is longer, 1/3 needs eight digits, and 1e20 switches to exponent form.
TEST_F(VariablesTest, FloatShowsShortestTextWithoutTrailingZero) {
  const FloatTextCase cases[] = {{800.0f, "800"},  {0.6f, "0.6"},
                                 {0.2f, "0.2"},    {0.0f, "0"},
                                 {7.0f, "7"},      {-0.5f, "-0.5"},
                                 {0.05f, "0.05"},  {1000.0f, "1000"},
                                 {1e20f, "1e+20"}, {16777216.0f, "16777216"},
                                 {0.1f, "0.1"},    {1.0f / 3.0f, "0.33333334"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Variables::Float("Value", c.value).ToString(), c.text);
  }
}

// memcmp compares the bits, so a read-back that differs in any bit fails. The list includes the
// smallest denormal and the smallest normal float.
TEST_F(VariablesTest, FloatTextReadsBackToTheSameFloat) {
  const float values[] = {0.6f, 0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, 1.17549435e-38f, -123.456f, 0.05f * 13};
  for (float value : values) {
    Variables::Float original("A", value);
    Variables::Float copy("B", 0.0f);
    copy.LoadValue(original.ToString().c_str());
    const float read_back = copy;
    EXPECT_EQ(std::memcmp(&value, &read_back, sizeof value), 0) << original.ToString();
  }
}

// LoadValue copies the text, so changing the source afterwards does not reach the variable, and a
// null pointer loads as empty.
TEST_F(VariablesTest, StringKeepsACopyOfTheText) {
  Variables::String variable("Name", "first");
  std::string text = "second";
  variable.LoadValue(text.c_str());
  text = "changed";
  EXPECT_EQ(variable.ToString(), "second");
  EXPECT_STREQ(static_cast<const char*>(variable), "second");
  variable = std::string("third");
  EXPECT_EQ(static_cast<std::string>(variable), "third");
  variable = "";
  EXPECT_EQ(variable.ToString(), "");
  variable.LoadValue(nullptr);
  EXPECT_EQ(variable.ToString(), "");
}

// GetType gives 0, 2 and 3 for Boolean, Float and String. Ordering is by name, regardless of type
// and case. "_x" sorts before "a" because '_' is 95 and 'a' is 97, which holds only when names are
// compared in lower case, since 'A' is 65.
TEST_F(VariablesTest, TypesAndNames) {
  EXPECT_EQ(Variables::Boolean("B", true).GetType(), 0);
  EXPECT_EQ(Variables::Float("F", 1.0f).GetType(), 2);
  EXPECT_EQ(Variables::String("S", "").GetType(), 3);
  EXPECT_EQ(Variables::Float("ScreenWidth", 1.0f).GetName(), "ScreenWidth");
  EXPECT_TRUE(Variables::Float("apple", 1) < Variables::Boolean("Banana", true));
  EXPECT_FALSE(Variables::Float("APPLE", 1) < Variables::Boolean("apple", true));
  EXPECT_TRUE(Variables::Float("_x", 1) < Variables::Boolean("a", true));
}

// Every set counts, including a set to the same value, so the six sets after the first bring the
// count to 7. A failed LoadValue adds nothing, and a null callback stops the calls while the set
// itself still happens.
TEST_F(VariablesTest, CallbackRunsAfterEverySuccessfulSet) {
  Variables::Boolean flag("Flag", true);
  Variables::Float number("Number", 1.0f);
  Variables::String text("Text", "a");
  EXPECT_EQ(g_callbacks, 0);  // construction does not call back
  flag.SetCallback(&CountCallback);
  number.SetCallback(&CountCallback);
  text.SetCallback(&CountCallback);
  EXPECT_EQ(g_callbacks, 0);

  flag = true;  // same value: still a change
  EXPECT_EQ(g_callbacks, 1);
  flag.LoadValue("true");
  number = 1.0f;
  number.LoadValue("1");
  text = "a";
  text = std::string("a");
  text.LoadValue("a");
  EXPECT_EQ(g_callbacks, 7);
  EXPECT_THROW(number.LoadValue("x"), std::invalid_argument);
  EXPECT_EQ(g_callbacks, 7);

  number.SetCallback(nullptr);
  number = 2.0f;
  EXPECT_EQ(g_callbacks, 7);
  EXPECT_EQ(static_cast<float>(number), 2.0f);
}

// The callback sees the new value already stored.
Variables::Float* g_watched = nullptr;
float g_seen = 0.0f;
void RecordValue() {
  g_seen = *g_watched;
}

TEST_F(VariablesTest, CallbackSeesTheNewValue) {
  Variables::Float volume("SfxVolume", 0.2f);
  g_watched = &volume;
  volume.SetCallback(&RecordValue);
  volume.LoadValue("0.75");
  EXPECT_EQ(g_seen, 0.75f);
  // volume is a local, so the global pointer is cleared before it goes out of scope.
  g_watched = nullptr;
}

}  // namespace
}  // namespace Tovrel::Console
