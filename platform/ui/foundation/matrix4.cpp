/*
 * Builds, combines and applies 4x4 transforms for column vectors: translation sits in column 3 and
 * the right-hand factor reaches a point first. The factories start from the identity and overwrite
 * a few entries; translate, scale and rotateZ build such a matrix and multiply it onto the right
 * of this one. Determinant and inverse copy the entries into a row-indexed array and share the
 * cofactor helpers.
 */
#include "platform/ui/foundation/matrix4.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

Matrix4 Matrix4::translationValues(double x, double y, double z) {
  Matrix4 r;
  r.setEntry(0, 3, x);
  r.setEntry(1, 3, y);
  r.setEntry(2, 3, z);
  return r;
}

Matrix4 Matrix4::diagonal3Values(double x, double y, double z) {
  Matrix4 r;
  r.setEntry(0, 0, x);
  r.setEntry(1, 1, y);
  r.setEntry(2, 2, z);
  return r;
}

Matrix4 Matrix4::rotationZ(double radians) {
  Matrix4 r;
  double c = std::cos(radians), s = std::sin(radians);
  r.setEntry(0, 0, c);
  r.setEntry(0, 1, -s);
  r.setEntry(1, 0, s);
  r.setEntry(1, 1, c);
  return r;
}

Matrix4 Matrix4::fromColumnMajor(const std::array<double, 16>& values) {
  Matrix4 r;
  r.m_ = values;
  return r;
}

bool Matrix4::isIdentity() const { return *this == Matrix4(); }

// Rebuilds a pure translation from column 3 and compares all sixteen entries exactly, so even a
// scale of 1.0001 answers false, while the identity answers true.
bool Matrix4::isTranslationOnly() const {
  Matrix4 t = translationValues(entry(0, 3), entry(1, 3), entry(2, 3));
  return *this == t;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  // The product goes into a separate matrix, so multiply() can assign it over this one, even when
  // other is the same object.
  Matrix4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += entry(row, k) * o.entry(k, col);
      r.setEntry(row, col, sum);
    }
  }
  return r;
}

void Matrix4::multiply(const Matrix4& other) { *this = *this * other; }
// Call order matters: translate(10, 0) followed by scale(2, 2) sends x = 3 to 2 * 3 + 10 = 16,
// because the scale reaches the point first.
void Matrix4::translate(double x, double y, double z) { multiply(translationValues(x, y, z)); }
void Matrix4::scale(double x, double y, double z) { multiply(diagonal3Values(x, y, z)); }
void Matrix4::rotateZ(double radians) { multiply(rotationZ(radians)); }

Offset Matrix4::transformPoint(Offset p) const {
  double x = entry(0, 0) * p.dx + entry(0, 1) * p.dy + entry(0, 3);
  double y = entry(1, 0) * p.dx + entry(1, 1) * p.dy + entry(1, 3);
  double w = entry(3, 0) * p.dx + entry(3, 1) * p.dy + entry(3, 3);
  // With w = 1 the divide would change nothing, and with w = 0 it would give infinities or NaN, so
  // both cases return x and y undivided.
  if (w != 1.0 && w != 0.0) return {x / w, y / w};
  return {x, y};
}

Rect Matrix4::transformRect(const Rect& r) const {
  Offset pts[4] = {transformPoint(r.topLeft()), transformPoint(r.topRight()),
                   transformPoint(r.bottomLeft()), transformPoint(r.bottomRight())};
  // Seeded from a real corner, since starting at zeros would pull the origin into the box.
  Rect out{pts[0].dx, pts[0].dy, pts[0].dx, pts[0].dy};
  for (const auto& p : pts) {
    out.left = std::min(out.left, p.dx);
    out.top = std::min(out.top, p.dy);
    out.right = std::max(out.right, p.dx);
    out.bottom = std::max(out.bottom, p.dy);
  }
  return out;
}

namespace {
// Cofactor expansion of a 4x4 matrix given as a[row][col].
using M = double[4][4];
double det3(const M& a, int r0, int r1, int r2, int c0, int c1, int c2) {
  return a[r0][c0] * (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) -
         a[r0][c1] * (a[r1][c0] * a[r2][c2] - a[r1][c2] * a[r2][c0]) +
         a[r0][c2] * (a[r1][c0] * a[r2][c1] - a[r1][c1] * a[r2][c0]);
}
void toRows(const Matrix4& m, M& a) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r][c] = m.entry(r, c);
}
// Lists the remaining rows and columns in ascending order, which the callers' alternating signs
// rely on: row 1, column 2 leaves rows 0, 2, 3 and columns 0, 1, 3.
double minor(const M& a, int row, int col) {
  int rs[3], cs[3];
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != row) rs[k++] = i;
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != col) cs[k++] = i;
  return det3(a, rs[0], rs[1], rs[2], cs[0], cs[1], cs[2]);
}
}  // namespace

double Matrix4::determinant() const {
  M a;
  toRows(*this, a);
  double d = 0;
  for (int c = 0; c < 4; ++c) d += ((c % 2) ? -1 : 1) * a[0][c] * minor(a, 0, c);
  return d;
}

std::optional<Matrix4> Matrix4::inverted() const {
  M a;
  toRows(*this, a);
  double det = determinant();
  // Only an exact zero, an infinity or NaN is refused; a tiny nonzero determinant still yields an
  // inverse.
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  Matrix4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      double cof = (((row + col) % 2) ? -1 : 1) * minor(a, row, col);
      r.setEntry(col, row, cof / det);  // adjugate is the transposed cofactor matrix
    }
  }
  return r;
}

}  // namespace ui
