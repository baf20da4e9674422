/*
 * Checks LinearFunction's evaluation: each interpolation method on a two-point function, including
 * values left and right of its points, points added almost on top of each other, and the empty and
 * constant cases.
 */
#include <gtest/gtest.h>

#include "Tovrel/Math/LinearFunction.h"

using Tovrel::Math::LinearFunction;
using Method = LinearFunction::InterpolationMethod;

namespace {

TEST(LinearFunction, EvaluatesEachMethod) {
  LinearFunction f;
  f.AddPoint(0, 0);
  f.AddPoint(1, 10);
  const struct {
    Method method;
    float x;
    float y;
  } cases[] = {{Method::Linear, 0.5f, 5},    {Method::Linear, -1, 0},     {Method::Linear, 2, 10},
               {Method::Discreet, 0.99f, 0}, {Method::Discreet, 1, 10},   {Method::Discreet, -5, 0},
               {Method::Nearest, 0.5f, 0},   {Method::Nearest, 0.6f, 10}, {Method::Polynom, 0.5f, 5}};
  // With points (0,0) and (1,10): outside the points each method returns the nearest end value.
  // Discreet keeps 0 until x reaches 1. Nearest still gives 0 at the midpoint 0.5 and 10 at 0.6.
  for (const auto& c : cases) {
    f.SetMethod(c.method);
    EXPECT_FLOAT_EQ(f(c.x), c.y) << static_cast<int>(c.method) << " at " << c.x;
  }
}

TEST(LinearFunction, NearbyPointsMergeAndOrderIsKept) {
  LinearFunction f;
  f.AddPoint(1, 10);
  f.AddPoint(0, 0);
  // 1.00005 lies close enough to 1 that it replaces that point's y with 3 instead of adding a
  // third point. The points stay ordered by x even though 1 was added before 0, so 0.5 yields 1.5.
  f.AddPoint(1.00005f, 3);
  EXPECT_EQ(f.GetPointCount(), 2u);
  EXPECT_FLOAT_EQ(f(1), 3);
  EXPECT_FLOAT_EQ(f(0.5f), 1.5f);
}

TEST(LinearFunction, ConstantAndEmpty) {
  LinearFunction f;
  // A function with no points evaluates to 0.
  EXPECT_EQ(f(3), 0.0f);
  f.SetToConstant(4);
  for (Method m : {Method::Discreet, Method::Nearest, Method::Linear, Method::Polynom}) {
    f.SetMethod(m);
    EXPECT_FLOAT_EQ(f(-7), 4);
    EXPECT_FLOAT_EQ(f(9), 4);
  }
}

}  // namespace
