// Curves of one variable, for animations and particle effects.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace Tovrel::Math {

// Any curve that maps one float to another.
class IFunction {
 public:
  virtual ~IFunction() = default;
  virtual float operator()(float x) const = 0;
};

// A function through points kept in ascending order of x; an empty function
// is 0 everywhere. Points closer than 0.0001 in x are one point.
class LinearFunction : public IFunction {
 public:
  enum class InterpolationMethod {
    Discreet = 0,  // the y of the last point at or before x
    Nearest = 1,   // the nearest point; ties go to the earlier one
    Linear = 2,    // piecewise linear, constant beyond the ends
    Polynom = 3,   // the polynomial through every point (Lagrange form)
  };

  LinearFunction() = default;
  explicit LinearFunction(InterpolationMethod method) : method_(method) {}

  void Clear() { points_.clear(); }

  // One point with step lookup makes the curve c at every x.
  void SetToConstant(float c) {
    points_.clear();
    points_.push_back({0.0f, c});
    method_ = InterpolationMethod::Discreet;
  }

  // The closeness test comes before the order test. A point slightly above x but within 0.0001
  // therefore gets its y replaced instead of gaining a neighbour. For points at 0, 1 and 3, adding
  // x 2 inserts at index 2.
  void AddPoint(float x, float y) {
    std::size_t i = 0;
    for (; i < points_.size(); ++i) {
      if (std::fabs(points_[i].x - x) < kSameX) {
        points_[i].y = y;
        return;
      }
      if (points_[i].x > x) break;
    }
    points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(i), Point{x, y});
  }

  void SetMethod(InterpolationMethod method) { method_ = method; }
  InterpolationMethod GetMethod() const { return method_; }
  std::size_t GetPointCount() const { return points_.size(); }

  float operator()(float x) const override {
    switch (method_) {
      case InterpolationMethod::Discreet:
        return InterpDiscreet(x);
      case InterpolationMethod::Nearest:
        return InterpNearest(x);
      case InterpolationMethod::Linear:
        return InterpLinear(x);
      case InterpolationMethod::Polynom:
        return InterpPolynom(x);
    }
    // Reached only for a method outside the enumeration; such a method falls back to linear.
    return InterpLinear(x);
  }

  float InterpDiscreet(float x) const {
    if (points_.empty()) return 0.0f;
    std::size_t lo = 0;
    std::size_t hi = points_.size() - 1;
    while (hi != lo) {
      if (hi == lo + 1) {
        // When two candidates remain, the upper one wins if x has reached it.
        if (x >= points_[hi].x) return points_[hi].y;
        break;
      }
      const std::size_t mid = lo + (hi - lo) / 2;
      // x is before mid's point, so the answer lies below mid.
      if (x < points_[mid].x)
        hi = mid - 1;
      else
        lo = mid;
    }
    return points_[lo].y;
  }

  float InterpNearest(float x) const {
    if (points_.empty()) return 0.0f;
    float best = std::fabs(points_[0].x - x);
    for (std::size_t i = 1; i < points_.size(); ++i) {
      const float distance = std::fabs(points_[i].x - x);
      // Written as !(distance < best) so that a NaN distance also stops the scan at the earlier
      // point. Examples: points at 0 and 2 with x 1 tie at distance 1 and return the first y.
      if (!(distance < best)) return points_[i - 1].y;
      best = distance;
    }
    return points_.back().y;
  }

  float InterpLinear(float x) const {
    if (points_.empty()) return 0.0f;
    if (x < points_.front().x) return points_.front().y;
    if (x > points_.back().x) return points_.back().y;
    for (std::size_t i = 0; i < points_.size(); ++i) {
      // An x within 0.0001 of a point returns that point's y exactly.
      if (std::fabs(points_[i].x - x) < kSameX) return points_[i].y;
      if (points_[i].x > x) {
        // i is at least 1 here, because x is not below the first point.
        const Point& a = points_[i - 1];
        const Point& b = points_[i];
        return a.y + (b.y - a.y) / (b.x - a.x) * (x - a.x);
      }
    }
    return points_.back().y;
  }

  float InterpPolynom(float x) const {
    float sum = 0.0f;
    for (std::size_t i = 0; i < points_.size(); ++i) {
      float term = points_[i].y;
      for (std::size_t j = 0; j < points_.size(); ++j) {
        // AddPoint keeps any two points at least 0.0001 apart in x, so no denominator is zero. An
        // empty curve sums to 0, and one point gives its y everywhere.
        if (j != i) term *= (x - points_[j].x) / (points_[i].x - points_[j].x);
      }
      sum += term;
    }
    return sum;
  }

 private:
  static constexpr float kSameX = 0.0001f;
  struct Point {
    float x;
    float y;
  };

  // New curves interpolate linearly unless a method is given.
  InterpolationMethod method_ = InterpolationMethod::Linear;
  std::vector<Point> points_;
};

}  // namespace Tovrel::Math
