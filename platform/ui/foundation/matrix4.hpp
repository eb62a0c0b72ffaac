#pragma once
// A 4x4 transform, column-major (entry(row, col) = m[col * 4 + row]), as used for paint and
// hit-test transforms.
#include <array>
#include <optional>

#include "platform/ui/foundation/geometry.hpp"

namespace ui {

class Matrix4 {
 public:
  constexpr Matrix4() : m_{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
  static constexpr Matrix4 identity() { return {}; }
  static Matrix4 translationValues(double x, double y, double z = 0);
  static Matrix4 diagonal3Values(double x, double y, double z = 1);
  static Matrix4 rotationZ(double radians);
  static Matrix4 fromColumnMajor(const std::array<double, 16>& values);

  constexpr double entry(int row, int col) const {
    return m_[static_cast<std::size_t>(col * 4 + row)];
  }
  void setEntry(int row, int col, double v) { m_[static_cast<std::size_t>(col * 4 + row)] = v; }
  const std::array<double, 16>& storage() const { return m_; }

  bool isIdentity() const;
  // Translation-only (no scale, rotation or perspective)?
  bool isTranslationOnly() const;
  Offset translation() const { return {entry(0, 3), entry(1, 3)}; }
  double determinant() const;

  // this = this * other (other is applied first to points).
  void multiply(const Matrix4& other);
  Matrix4 operator*(const Matrix4& other) const;
  void translate(double x, double y, double z = 0);
  void scale(double x, double y, double z = 1);
  void rotateZ(double radians);

  // Point transform with perspective divide.
  Offset transformPoint(Offset p) const;
  // Bounding box of the transformed corners.
  Rect transformRect(const Rect& r) const;
  // Nothing when the matrix is singular.
  std::optional<Matrix4> inverted() const;

  bool operator==(const Matrix4&) const = default;

 private:
  std::array<double, 16> m_;
};

}  // namespace ui
