// A function of one variable given by points, for animation curves.
#pragma once

#include <vector>

namespace Tovrel::Math {

class IFunction {
 public:
  virtual ~IFunction() = default;
  virtual float operator()(float x) const = 0;
};

enum class InterpolationMethod {
  Step = 0,        // the y of the last point at or before x (the first y before the first point)
  Nearest = 1,     // the y of the nearest point; ties go to the earlier point
  Linear = 2,      // piecewise linear, constant beyond the end points
  Polynomial = 3,  // the Lagrange polynomial through all points
};

// Points are kept in ascending order of x; two points closer than 0.0001 in x
// are one point. Every evaluation of a function without points gives 0.
class LinearFunction : public IFunction {
 public:
  explicit LinearFunction(InterpolationMethod method = InterpolationMethod::Linear) : method_(method) {}

  void Clear() { points_.clear(); }
  // The constant c everywhere (one point, step method).
  void SetToConstant(float c);
  // Adds (x, y), or replaces the y of the point within 0.0001 of x.
  void AddPoint(float x, float y);
  void SetMethod(InterpolationMethod method) { method_ = method; }
  InterpolationMethod GetMethod() const { return method_; }
  int GetPointCount() const { return static_cast<int>(points_.size()); }

  float operator()(float x) const override;
  float InterpDiscreet(float x) const;
  float InterpNearest(float x) const;
  float InterpLinear(float x) const;
  float InterpPolynom(float x) const;

 private:
  struct Point {
    float x, y;
  };
  InterpolationMethod method_;
  std::vector<Point> points_;
};

}  // namespace Tovrel::Math
