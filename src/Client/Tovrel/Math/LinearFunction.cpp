/*
 * Out-of-line members of the curve. Evaluation picks one interpolation by method_, and each
 * interpolation relies on points_ staying ascending in x, which AddPoint keeps.
 */
#include "Tovrel/Math/LinearFunction.h"

#include <cmath>
#include <stdexcept>

namespace Tovrel::Math {
namespace {
constexpr float kSameX = 0.0001f;
}

void LinearFunction::SetToConstant(float c) {
  // A single point at x 0 with step lookup gives c for every x, because a lone point is returned
  // wherever x lies.
  points_.assign(1, Point{0.0f, c});
  method_ = InterpolationMethod::Step;
}

void LinearFunction::AddPoint(float x, float y) {
  for (Point& point : points_) {
    // Every point is checked first, so a point within 0.0001 of x only has its y replaced.
    if (std::fabs(point.x - x) < kSameX) {
      point.y = y;
      return;
    }
  }
  auto where = points_.begin();
  while (where != points_.end() && where->x <= x) ++where;
  points_.insert(where, Point{x, y});
}

float LinearFunction::operator()(float x) const {
  switch (method_) {
    case InterpolationMethod::Step:
      return InterpDiscreet(x);
    case InterpolationMethod::Nearest:
      return InterpNearest(x);
    case InterpolationMethod::Linear:
      return InterpLinear(x);
    case InterpolationMethod::Polynomial:
      return InterpPolynom(x);
  }
  // Reached only for a method outside the enumeration.
  throw std::runtime_error("Unhandled case");
}

float LinearFunction::InterpDiscreet(float x) const {
  if (points_.empty()) return 0.0f;
  std::size_t lo = 0, hi = points_.size() - 1;
  while (hi != lo) {
    if (hi == lo + 1) {
      if (x >= points_[hi].x) return points_[hi].y;
      break;
    }
    const std::size_t mid = lo + (hi - lo) / 2;
    // Binary search for the last point at or before x. If x lies before every point, lo stays 0
    // and the first y is returned.
    if (x < points_[mid].x)
      hi = mid - 1;
    else
      lo = mid;
  }
  return points_[lo].y;
}

float LinearFunction::InterpNearest(float x) const {
  if (points_.empty()) return 0.0f;
  float best = std::fabs(points_[0].x - x);
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const float distance = std::fabs(points_[i].x - x);
    // Along ascending points the distance falls and then rises, so the first rise ends the search.
    // Ties return the earlier point.
    if (distance >= best) return points_[i - 1].y;
    best = distance;
  }
  return points_.back().y;
}

float LinearFunction::InterpLinear(float x) const {
  if (points_.empty()) return 0.0f;
  if (x < points_.front().x) return points_.front().y;
  if (x > points_.back().x) return points_.back().y;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const Point& p = points_[i];
    if (std::fabs(p.x - x) < kSameX) return p.y;
    if (p.x > x) {
      const Point& q = points_[i - 1];
      // For points (0,0) and (2,4) with x 0.5: 0 + 4/2·0.5 = 1.
      return q.y + (p.y - q.y) / (p.x - q.x) * (x - q.x);
    }
  }
  return points_.back().y;
}

float LinearFunction::InterpPolynom(float x) const {
  float sum = 0.0f;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    float term = points_[i].y;
    for (std::size_t j = 0; j < points_.size(); ++j)
      if (j != i) term *= (x - points_[j].x) / (points_[i].x - points_[j].x);
    sum += term;
  }
  return sum;
}

}  // namespace Tovrel::Math
