/*
 * Checks LinearFunction's lookups over small point tables: linear, step, nearest and polynomial
 * methods, values outside the points, a new point that nearly matches an existing x, and constant
 * and empty functions. ZeroToTen adds (1, 10) before (0, 0), so each result also shows the points
 * are kept in x order whatever the order of addition.
 */
#include <gtest/gtest.h>

#include "Tovrel/Math/LinearFunction.h"

using Tovrel::Math::InterpolationMethod;
using Tovrel::Math::LinearFunction;

namespace {

LinearFunction ZeroToTen(InterpolationMethod method) {
  LinearFunction f(method);
  f.AddPoint(1.0f, 10.0f);  // out of order on purpose
  f.AddPoint(0.0f, 0.0f);
  return f;
}

TEST(LinearFunction, TwoPointTable) {
  struct Case {
    InterpolationMethod method;
    float x, y;
  };
  const Case cases[] = {
      {InterpolationMethod::Linear, 0.5f, 5.0f},      {InterpolationMethod::Linear, -1.0f, 0.0f},
      {InterpolationMethod::Linear, 2.0f, 10.0f},     {InterpolationMethod::Linear, 1.0f, 10.0f},
      {InterpolationMethod::Linear, 0.25f, 2.5f},     {InterpolationMethod::Step, 0.99f, 0.0f},
      {InterpolationMethod::Step, 1.0f, 10.0f},       {InterpolationMethod::Step, -5.0f, 0.0f},
      {InterpolationMethod::Step, 7.0f, 10.0f},       {InterpolationMethod::Nearest, 0.5f, 0.0f},
      {InterpolationMethod::Nearest, 0.6f, 10.0f},    {InterpolationMethod::Nearest, 3.0f, 10.0f},
      {InterpolationMethod::Nearest, -3.0f, 0.0f},    {InterpolationMethod::Polynomial, 0.5f, 5.0f},
      {InterpolationMethod::Polynomial, 2.0f, 20.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ZeroToTen(c.method)(c.x), c.y) << "method " << static_cast<int>(c.method) << " x " << c.x;
}

TEST(LinearFunction, StepSearchOverManyPoints) {
  LinearFunction f(InterpolationMethod::Step);
  for (int i = 0; i < 9; ++i) f.AddPoint(static_cast<float>(i), static_cast<float>(i * 10));
  for (float x = -1.0f; x < 10.0f; x += 0.25f) {
    // The expected value is floor(x) times 10, held at 80 past the last point and at 0 before the
    // first; for example x = 3.75 gives 30.
    const float expected = x < 0 ? 0.0f : std::min(static_cast<float>(static_cast<int>(x)), 8.0f) * 10.0f;
    EXPECT_FLOAT_EQ(f(x), expected) << x;
  }
}

TEST(LinearFunction, CloseXReplacesThePoint) {
  LinearFunction f = ZeroToTen(InterpolationMethod::Linear);
  // An x this close to 1 replaces the point at 1 instead of adding one, so f(0.5) is halfway
  // between 0 and 3.
  f.AddPoint(1.00005f, 3.0f);
  EXPECT_EQ(f.GetPointCount(), 2);
  EXPECT_FLOAT_EQ(f(1.0f), 3.0f);
  EXPECT_FLOAT_EQ(f(0.5f), 1.5f);
}

TEST(LinearFunction, ConstantEverywhereWithEveryMethod) {
  LinearFunction f = ZeroToTen(InterpolationMethod::Linear);
  // Making the function constant also switches its method to Step.
  f.SetToConstant(4.0f);
  EXPECT_EQ(f.GetMethod(), InterpolationMethod::Step);
  for (float x : {-100.0f, 0.0f, 0.5f, 100.0f}) {
    EXPECT_FLOAT_EQ(f(x), 4.0f);
    EXPECT_FLOAT_EQ(f.InterpDiscreet(x), 4.0f);
    EXPECT_FLOAT_EQ(f.InterpNearest(x), 4.0f);
    EXPECT_FLOAT_EQ(f.InterpLinear(x), 4.0f);
    EXPECT_FLOAT_EQ(f.InterpPolynom(x), 4.0f);
  }
}

TEST(LinearFunction, NoPointsGivesZero) {
  LinearFunction f = ZeroToTen(InterpolationMethod::Nearest);
  // Clearing the points keeps the chosen method.
  f.Clear();
  EXPECT_EQ(f.GetMethod(), InterpolationMethod::Nearest);
  for (auto method : {InterpolationMethod::Step, InterpolationMethod::Nearest, InterpolationMethod::Linear,
                      InterpolationMethod::Polynomial}) {
    f.SetMethod(method);
    EXPECT_EQ(f(3.0f), 0.0f);
  }
}

TEST(LinearFunction, PolynomialPassesThroughEveryPoint) {
  LinearFunction f(InterpolationMethod::Polynomial);
  f.AddPoint(0.0f, 1.0f);
  f.AddPoint(1.0f, 2.0f);
  f.AddPoint(2.0f, 5.0f);  // x^2 + 1
  // Three points fix the quadratic x^2 + 1, so x = 3 gives 10.
  EXPECT_FLOAT_EQ(f(3.0f), 10.0f);
  EXPECT_FLOAT_EQ(f(1.0f), 2.0f);
}

}  // namespace
