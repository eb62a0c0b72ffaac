/*
 * Records canvas calls as a list of commands, plays them back, and compares recordings to find
 * what changed. While it appends commands, the recorder follows the position and clip they lead
 * to, and from these it derives a box for drawings, the bounds of the whole and whether its pixels
 * may be cached. A drawing's command must be appended before its box is set, because boxes are
 * matched to commands by index. Replay skips drawings whose boxes miss the visible area.
 * changedBounds sends the differing calls through a second recorder, so the area of a change comes
 * from the same bookkeeping. finish() hands the picture over and leaves the recorder ready for
 * another.
 */
#include "platform/ui/painting/picture.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/text/paragraph.hpp"

namespace ui {

namespace {

// Joins a set of lambdas into one callable, from which std::visit picks by the command's type. A
// command type that no lambda accepts fails to compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool plainBlend(BlendMode mode) { return mode == BlendMode::srcOver; }

bool finiteRect(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}

// Gradients are compared by pointer, so two alike in separate objects count as different, which
// costs a second paint or a larger changed area but not a wrong picture. A new field of Paint
// needs a line here: without it addPaint would merge paints that differ only there, and
// changedBounds would miss the change.
bool samePaint(const Paint& a, const Paint& b) {
  auto sameShader = [](const std::optional<Shader>& x, const std::optional<Shader>& y) {
    if (!x || !y) return !x && !y;
    return x->gradient == y->gradient && x->rect == y->rect;
  };
  return a.color == b.color && a.style == b.style && a.strokeWidth == b.strokeWidth &&
         a.strokeCap == b.strokeCap && a.strokeJoin == b.strokeJoin &&
         a.isAntiAlias == b.isAntiAlias && a.blendMode == b.blendMode &&
         sameShader(a.shader, b.shader) && a.maskBlurSigma == b.maskBlurSigma &&
         a.maskBlurStyle == b.maskBlurStyle && a.colorFilter == b.colorFilter &&
         a.filterQuality == b.filterQuality;
}

}  // namespace

// Finds the last plain opaque fill of the whole area, and the parts of the area that other
// drawings touch after it. For an area (0, 0, 100, 100), a white fill as command 0 and then a
// label boxed at (10, 10, 40, 30) give solid white, the index 1 and one mark, the label's box.
Picture::AreaCover Picture::coverWithin(const Rect& area) const {
  using Kind = AreaCover::Kind;
  const AreaCover other{Kind::other, Color(0), 0, {}};
  struct State {
    Offset shift;
    std::optional<Rect> clip;
    bool plain = true;  // only moves and hard rectangular clips so far
  };
  State state;
  std::vector<State> saved;
  AreaCover cover;
  // Layers drawn after a fill show over it.
  bool drewLayer = false;
  // Coordinates within a millionth of a pixel of an edge cover the pixel there.
  constexpr double kSlack = 1e-6;
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const Command& command = commands_[i];
    if (std::holds_alternative<Save>(command)) {
      saved.push_back(state);
    } else if (std::holds_alternative<SaveLayer>(command)) {
      saved.push_back(state);
      // What is drawn into a layer may be blended or faded when the layer is laid down, so no fill
      // in it counts as opaque until the matching restore brings the old state back.
      state.plain = false;
    } else if (std::holds_alternative<Restore>(command)) {
      if (!saved.empty()) {
        state = saved.back();
        saved.pop_back();
      }
    } else if (const auto* t = std::get_if<Translate>(&command)) {
      state.shift += Offset(t->dx, t->dy);
    } else if (std::holds_alternative<Scale>(command) || std::holds_alternative<Rotate>(command) ||
               std::holds_alternative<Transform>(command) ||
               std::holds_alternative<ClipRRect>(command) ||
               std::holds_alternative<ClipPath>(command)) {
      // The shift no longer tells where a fill lands after these, so fills stop counting as
      // covers. Drawings are still placed rightly, by the boxes worked out when they were
      // recorded.
      state.plain = false;
    } else if (const auto* c = std::get_if<ClipRect>(&command)) {
      // A clip that cuts a hole, or has soft edges, can let what lies below show through a fill.
      if (c->op != ClipOp::intersect || c->antiAlias) {
        state.plain = false;
      } else {
        // The sides are put in order first: a rect with left 50 and right 10 is read as running
        // from 10 to 50.
        const Rect r = Rect::fromLTRB(std::min(c->rect.left, c->rect.right),
                                      std::min(c->rect.top, c->rect.bottom),
                                      std::max(c->rect.left, c->rect.right),
                                      std::max(c->rect.top, c->rect.bottom))
                           .shift(state.shift);
        state.clip = state.clip ? state.clip->intersect(r) : r;
      }
    } else if (std::holds_alternative<DrawLayer>(command)) {
      // A fill that follows such a layer becomes a mark and not the new ground, so the layer is
      // not taken as hidden. A layer drawn before the first covering fill lies under it and needs
      // no note.
      if (cover.kind == Kind::solid) drewLayer = true;
    } else {
      // The box list ends at the last drawing that was given a box. A drawing past its end has no
      // known extent, so no answer can be given. One that bounded drawings follow has an infinite
      // box instead, and marks the whole area.
      if (i >= drawBoxes_.size()) return other;  // unbounded
      const Box& box = drawBoxes_[i];
      if (!box.overlaps(area)) continue;
      // A plain opaque fill of the whole area sets its colour under everything after it.
      const auto* fill = std::get_if<DrawRect>(&command);
      const Paint* paint = fill ? &paints_[fill->paint] : nullptr;
      // Each condition rules out a way for the ground to show through or for the colour to differ
      // from paint->color. With full alpha, src and srcOver give the same result.
      bool covers = fill && !drewLayer && state.plain && paint->style == PaintingStyle::fill &&
                    !paint->shader && !paint->colorFilter && paint->maskBlurSigma == 0 &&
                    paint->color.alpha() == 255 &&
                    (paint->blendMode == BlendMode::srcOver || paint->blendMode == BlendMode::src);
      if (covers) {
        Rect r = Rect::fromLTRB(std::min(fill->rect.left, fill->rect.right),
                                std::min(fill->rect.top, fill->rect.bottom),
                                std::max(fill->rect.left, fill->rect.right),
                                std::max(fill->rect.top, fill->rect.bottom))
                     .shift(state.shift);
        if (state.clip) r = r.intersect(*state.clip);
        covers = r.left <= area.left + kSlack && r.top <= area.top + kSlack &&
                 r.right >= area.right - kSlack && r.bottom >= area.bottom - kSlack;
      }
      if (covers) {
        // Whatever was drawn before lies under it.
        cover = {Kind::solid, paint->color, i + 1, {}};
        continue;
      }
      cover.marks.push_back(
          Rect::fromLTRB(box.left, box.top, box.right, box.bottom).intersect(area));
    }
  }
  return cover;
}

// Compares the first `count` commands and the paints they refer to. The same index can stand for
// different paints in two pictures, so equal commands are not enough. An index outside either list
// counts as a difference.
bool Picture::sameStart(const Picture& other, std::size_t count) const {
  if (commands_.size() < count || other.commands_.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(commands_[i] == other.commands_[i])) return false;
    const bool samePaints = std::visit(
        [&](const auto& c) {
          // Picks out the command types that have a paint member, so a new one that carries a
          // paint is compared without a change here.
          if constexpr (requires { c.paint; }) {
            return c.paint < paints_.size() && c.paint < other.paints_.size() &&
                   samePaint(paints_[c.paint], other.paints_[c.paint]);
          } else {
            return true;
          }
        },
        commands_[i]);
    if (!samePaints) return false;
  }
  return true;
}

bool Picture::sameAs(const Picture& other) const {
  if (this == &other) return true;
  // With the paint lists equal entry by entry, equal indexes in the commands mean equal paints, so
  // the commands can then be compared directly.
  if (commands_.size() != other.commands_.size() || paints_.size() != other.paints_.size())
    return false;
  for (std::size_t i = 0; i < paints_.size(); ++i)
    if (!samePaint(paints_[i], other.paints_[i])) return false;
  return commands_ == other.commands_;
}

namespace {

// Issues one recorded call on t, its paints from `paints`.
void issue(const Picture::Command& command, const std::vector<Paint>& paints, Canvas& t) {
  // The index is not checked, so a command must come with the paint list of its own picture.
  auto paint = [&paints](std::uint32_t i) -> const Paint& { return paints[i]; };
  using P = Picture;
  std::visit(Overloaded{
                 [&](const P::Save&) { t.save(); },
                 [&](const P::SaveLayer& c) { t.saveLayer(c.bounds, paint(c.paint)); },
                 [&](const P::Restore&) { t.restore(); },
                 [&](const P::Translate& c) { t.translate(c.dx, c.dy); },
                 [&](const P::Scale& c) { t.scale(c.sx, c.sy); },
                 [&](const P::Rotate& c) { t.rotate(c.radians); },
                 [&](const P::Transform& c) { t.transform(*c.matrix); },
                 [&](const P::ClipRect& c) { t.clipRect(c.rect, c.op, c.antiAlias); },
                 [&](const P::ClipRRect& c) { t.clipRRect(c.rrect, c.antiAlias); },
                 [&](const P::ClipPath& c) { t.clipPath(*c.path, c.antiAlias); },
                 [&](const P::DrawColor& c) { t.drawColor(c.color, c.mode); },
                 [&](const P::DrawRect& c) { t.drawRect(c.rect, paint(c.paint)); },
                 [&](const P::DrawRRect& c) { t.drawRRect(c.rrect, paint(c.paint)); },
                 [&](const P::DrawDRRect& c) {
                   t.drawDRRect(c.rrects->first, c.rrects->second, paint(c.paint));
                 },
                 [&](const P::DrawOval& c) { t.drawOval(c.rect, paint(c.paint)); },
                 [&](const P::DrawCircle& c) { t.drawCircle(c.center, c.radius, paint(c.paint)); },
                 [&](const P::DrawLine& c) { t.drawLine(c.p1, c.p2, paint(c.paint)); },
                 [&](const P::DrawArc& c) {
                   t.drawArc(c.rect, c.startAngle, c.sweepAngle, c.useCenter, paint(c.paint));
                 },
                 [&](const P::DrawPath& c) { t.drawPath(*c.path, paint(c.paint)); },
                 [&](const P::DrawShadow& c) {
                   t.drawShadow(*c.path, c.color, c.elevation, c.transparentOccluder);
                 },
                 [&](const P::DrawImageRect& c) {
                   t.drawImageRect(c.image, c.src, c.dst, paint(c.paint));
                 },
                 [&](const P::DrawParagraph& c) { t.drawParagraph(c.paragraph, c.offset); },
                 [&](const P::DrawLayer& c) { t.drawLayer(c.layer, c.offset); },
             },
             command);
}

// The paint a command draws with, if any.
const Paint* paintOf(const Picture::Command& command, const std::vector<Paint>& paints) {
  return std::visit(
      [&paints](const auto& c) -> const Paint* {
        if constexpr (requires { c.paint; })
          return c.paint < paints.size() ? &paints[c.paint] : nullptr;
        else
          return nullptr;
      },
      command);
}

// Calls that change the canvas state rather than draw.
bool changesState(const Picture::Command& command) {
  // A new command that moves, clips or saves has to be listed here, or changedBounds would take it
  // for a drawing and go on past a difference that shifts all that follows.
  return std::holds_alternative<Picture::Save>(command) ||
         std::holds_alternative<Picture::SaveLayer>(command) ||
         std::holds_alternative<Picture::Restore>(command) ||
         std::holds_alternative<Picture::Translate>(command) ||
         std::holds_alternative<Picture::Scale>(command) ||
         std::holds_alternative<Picture::Rotate>(command) ||
         std::holds_alternative<Picture::Transform>(command) ||
         std::holds_alternative<Picture::ClipRect>(command) ||
         std::holds_alternative<Picture::ClipRRect>(command) ||
         std::holds_alternative<Picture::ClipPath>(command);
}

}  // namespace

void Picture::replay(Canvas& t) const {
  // Read once, before the first command moves the canvas, so the clip is in the same coordinates
  // as the boxes: those the picture starts in.
  const std::optional<Rect> visible = drawBoxes_.empty() ? std::nullopt : t.localClipBounds();
  if (!visible) {
    for (const Command& command : commands_) issue(command, paints_, t);
    return;
  }
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    // A row's texts outside a small damaged area cost no shaping or glyph work.
    if (i < drawBoxes_.size() && !drawBoxes_[i].overlaps(*visible)) continue;
    issue(commands_[i], paints_, t);
  }
}

std::optional<Rect> Picture::changedBounds(const Picture& before) const {
  // A layer is placed by its own site: where it lay and lies, or that it came or went, is its
  // own damage. Only where it lies among this picture's own calls counts here (what it shows
  // over and under): the number of those before it.
  using Slots = std::vector<std::pair<const OffsetLayer*, std::size_t>>;
  // Both lists are walked side by side with the layers taken out, and a layer's slot is the number
  // of other calls before it. No value comes back when the remaining calls do not pair up, when a
  // state call differs or when a layer changed its slot.
  Slots nowSlots, oldSlots;
  // The calls that differ are recorded again, in the state both pictures share there: the
  // recording's bounds are what they cover.
  PictureRecorder changed;
  std::size_t i = 0, j = 0;
  for (std::size_t slot = 0;; ++slot, ++i, ++j) {
    for (; i < commands_.size(); ++i) {
      const auto* draw = std::get_if<DrawLayer>(&commands_[i]);
      if (!draw) break;
      nowSlots.emplace_back(draw->layer.get(), slot);
    }
    for (; j < before.commands_.size(); ++j) {
      const auto* draw = std::get_if<DrawLayer>(&before.commands_[j]);
      if (!draw) break;
      oldSlots.emplace_back(draw->layer.get(), slot);
    }
    // One picture has more calls than the other, so there is no telling which of them belong
    // together.
    if (i == commands_.size() || j == before.commands_.size()) {
      if (i != commands_.size() || j != before.commands_.size()) return std::nullopt;
      break;
    }
    const Command& now = commands_[i];
    const Command& old = before.commands_[j];
    const Paint* nowPaint = paintOf(now, paints_);
    const Paint* oldPaint = paintOf(old, before.paints_);
    // The paints are looked up in each picture's own list, as an equal index alone does not make
    // them equal.
    const bool same = now == old && (!nowPaint || (oldPaint && samePaint(*nowPaint, *oldPaint)));
    if (changesState(now)) {
      // A different move or clip affects the calls after it, so no area drawn from single calls
      // would hold the change.
      if (!same) return std::nullopt;
      issue(now, paints_, changed);
    } else if (!same) {
      // Both versions are recorded, since the old place must be cleared as well as the new one
      // drawn. A filled rect that moves from (0, 0, 10, 10) to (20, 0, 30, 10) gives (-2, -2, 32,
      // 12), with the margin of 2 that cover() adds.
      issue(now, paints_, changed);
      issue(old, before.paints_, changed);
    }
  }
  std::sort(oldSlots.begin(), oldSlots.end());
  for (const auto& [layer, slot] : nowSlots) {
    // Pairs sort by layer, then slot. For a layer now at slot 2, an old entry at 3 is found by the
    // first test and one at 1 by the second. A layer not in the old list passes both, since its
    // coming is its own damage.
    auto it = std::lower_bound(oldSlots.begin(), oldSlots.end(), std::make_pair(layer, slot));
    if (it != oldSlots.end() && it->first == layer && it->second != slot) return std::nullopt;
    if (it != oldSlots.begin() && std::prev(it)->first == layer) return std::nullopt;
  }
  // When no call differs, this is the empty rect that finish() puts in and not a missing value. It
  // is missing if a differing call was unbounded.
  return changed.finish()->bounds();
}

// ---- PictureRecorder ----

PictureRecorder::PictureRecorder() : picture_(std::make_unique<Picture>()) {}
PictureRecorder::~PictureRecorder() = default;

std::uint32_t PictureRecorder::addPaint(const Paint& paint) {
  // Neighbouring draws often share a paint (a row of labels): keep one copy of it.
  auto& paints = picture_->paints_;
  // Only the last paint is compared, which keeps the cost of a call constant; paints used in the
  // order A, B, A are stored three times.
  if (!paints.empty()) {
    if (samePaint(paints.back(), paint)) return static_cast<std::uint32_t>(paints.size() - 1);
  }
  // Other blend modes can depend on what is already on the canvas, so the picture drawn apart and
  // laid over later could look different.
  paints.push_back(paint);
  // A colour filter changes the source only: drawn offscreen and laid over, it looks the same.
  if (!plainBlend(paint.blendMode)) picture_->cacheable_ = false;
  return static_cast<std::uint32_t>(paints.size() - 1);
}

Rect PictureRecorder::State::toPicture(const Rect& local) const {
  return full ? full->transformRect(local) : local.shift(shift);
}

// Moves alone are kept as a shift. The first scale, rotation or transform turns it into a full
// matrix; from then on shift is out of date, and code that needs the position must look at `full`
// first.
Matrix4& PictureRecorder::State::matrix() {
  if (!full) full = Matrix4::translationValues(shift.dx, shift.dy);
  return *full;
}

// The clip is held in the picture's coordinates, so it stays valid when later calls move or scale
// the canvas.
void PictureRecorder::clipTo(const Rect& local) {
  Rect r = current_.toPicture(local);
  current_.clip = current_.clip ? current_.clip->intersect(r) : r;
}

void PictureRecorder::coverEverything() {
  // No box is set in this case: the command either gets an infinite one when a later drawing fills
  // the list, or stays past its end. Replay issues it both ways.
  if (!current_.clip) {
    unbounded_ = true;
    picture_->cacheable_ = false;
    return;
  }
  const Rect& c = *current_.clip;
  setDrawBox(c);
  picture_->bounds_ = picture_->bounds_ ? picture_->bounds_->expandToInclude(c) : c;
}

namespace {

// The float at or below (above) a double, so that a float box holds the double one.
float floatBelow(double v) {
  // Rounding goes outwards. The float nearest 0.1 is about 0.1000000015, which is above it, so the
  // next float down is taken. Rounded inwards, a box could miss a sliver of its drawing and replay
  // might skip it.
  float f = static_cast<float>(v);
  return static_cast<double>(f) > v ? std::nextafter(f, -INFINITY) : f;
}
float floatAbove(double v) {
  float f = static_cast<float>(v);
  return static_cast<double>(f) < v ? std::nextafter(f, INFINITY) : f;
}

}  // namespace

void PictureRecorder::setDrawBox(const std::optional<Rect>& box) {
  // Commands before this one stay unbounded: states never skip, unknown drawings never do.
  auto& boxes = picture_->drawBoxes_;
  // The command must be in the list already, as back() is taken to be its box. After save,
  // translate and drawRect, the first call here makes three boxes: two infinite ones and the
  // rect's own.
  boxes.resize(picture_->commands_.size(), Picture::Box{-INFINITY, -INFINITY, INFINITY, INFINITY});
  // A drawing that shows nothing gets an inside-out box, which overlaps no area, so replay leaves
  // it out.
  boxes.back() = box && !box->isEmpty()
                     ? Picture::Box{floatBelow(box->left), floatBelow(box->top),
                                    floatAbove(box->right), floatAbove(box->bottom)}
                     : Picture::Box{INFINITY, INFINITY, -INFINITY, -INFINITY};
}

void PictureRecorder::cover(const Rect& local, const Paint* paint) {
  double extra = 1;  // anti-aliased edges
  if (paint) {
    // The whole stroke width is added, though half of it lies outside the shape, and at least 1,
    // so a width of 0 still gets room.
    if (paint->style == PaintingStyle::stroke) extra += std::max(paint->strokeWidth, 1.0);
    // Three sigmas take in nearly all of a Gaussian blur. A fill with sigma 2 has 1 + 6 = 7 here,
    // which the doubling below makes 14 on each side.
    if (paint->maskBlurSigma > 0) extra += 3 * paint->maskBlurSigma;
  }
  Rect device = current_.toPicture(local);
  if (!finiteRect(device)) {  // not drawn by any canvas
    setDrawBox(std::nullopt);
    return;
  }
  // Transforms scale the extras too; a generous factor keeps rotated strokes inside.
  device = device.inflate(extra * 2);
  if (current_.clip) device = device.intersect(*current_.clip);
  setDrawBox(device);
  // A drawing clipped away entirely has its box set but must not stretch the picture's bounds.
  if (device.isEmpty()) return;
  picture_->bounds_ = picture_->bounds_ ? picture_->bounds_->expandToInclude(device) : device;
}

void PictureRecorder::save() {
  picture_->commands_.emplace_back(Picture::Save{});
  // stack_ follows the saves of the canvas: an entry holds the position, clip and effects that the
  // matching restore brings back.
  stack_.push_back(current_);
}

void PictureRecorder::saveLayer(const std::optional<Rect>& bounds, const Paint& paint) {
  picture_->commands_.emplace_back(Picture::SaveLayer{bounds, addPaint(paint)});
  stack_.push_back(current_);
  // Set after the push, so that restore clears it again. drawLayer passes it on, to show that more
  // than a hard rectangular clip applies to a layer placed here.
  current_.effects = true;
  if (bounds) clipTo(*bounds);
}

void PictureRecorder::restore() {
  // The command is left out too, so recorded restores never outnumber the saves and a replay
  // cannot undo a state that the caller saved on its canvas.
  if (stack_.empty()) return;  // unbalanced restore is ignored, like a raster canvas does
  picture_->commands_.emplace_back(Picture::Restore{});
  current_ = stack_.back();
  stack_.pop_back();
}

void PictureRecorder::translate(double dx, double dy) {
  picture_->commands_.emplace_back(Picture::Translate{dx, dy});
  if (current_.full)
    current_.full->translate(dx, dy);
  else
    current_.shift += Offset{dx, dy};
}

void PictureRecorder::scale(double sx, double sy) {
  picture_->commands_.emplace_back(Picture::Scale{sx, sy});
  current_.matrix().scale(sx, sy);
}

void PictureRecorder::rotate(double radians) {
  picture_->commands_.emplace_back(Picture::Rotate{radians});
  current_.matrix().rotateZ(radians);
}

void PictureRecorder::transform(const Matrix4& matrix) {
  // The matrix is copied, so the caller may change its own afterwards.
  picture_->commands_.emplace_back(Picture::Transform{std::make_shared<const Matrix4>(matrix)});
  current_.matrix().multiply(matrix);
}

void PictureRecorder::clipRect(const Rect& rect, ClipOp op, bool antiAlias) {
  picture_->commands_.emplace_back(Picture::ClipRect{rect, op, antiAlias});
  // A difference clip does not narrow the tracked clip. Boxes may then be larger than what shows,
  // which costs some drawing but hides nothing.
  if (op == ClipOp::intersect) clipTo(rect);
  if (op != ClipOp::intersect || antiAlias) current_.effects = true;
}

void PictureRecorder::clipRRect(const RRect& rrect, bool antiAlias) {
  picture_->commands_.emplace_back(Picture::ClipRRect{rrect, antiAlias});
  // Only the outer rectangle is tracked; the rounded corners are covered by the effects flag.
  clipTo(rrect.rect);
  current_.effects = true;
}

void PictureRecorder::clipPath(const Path& path, bool antiAlias) {
  picture_->commands_.emplace_back(
      Picture::ClipPath{std::make_shared<const Path>(path), antiAlias});
  clipTo(path.getBounds());
  current_.effects = true;
}

void PictureRecorder::drawColor(Color color, BlendMode mode) {
  picture_->commands_.emplace_back(Picture::DrawColor{color, mode});
  if (!plainBlend(mode)) picture_->cacheable_ = false;
  // Needs the command in the list already, since under a clip this sets the box of the last
  // command.
  coverEverything();
}

void PictureRecorder::drawRect(const Rect& rect, const Paint& paint) {
  picture_->commands_.emplace_back(Picture::DrawRect{rect, addPaint(paint)});
  cover(rect, &paint);
}

void PictureRecorder::drawRRect(const RRect& rrect, const Paint& paint) {
  picture_->commands_.emplace_back(Picture::DrawRRect{rrect, addPaint(paint)});
  cover(rrect.rect, &paint);
}

void PictureRecorder::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  picture_->commands_.emplace_back(Picture::DrawDRRect{
      std::make_shared<const std::pair<RRect, RRect>>(outer, inner), addPaint(paint)});
  // The drawing lies between the two outlines, so the outer one alone gives its extent.
  cover(outer.rect, &paint);
}

void PictureRecorder::drawOval(const Rect& rect, const Paint& paint) {
  picture_->commands_.emplace_back(Picture::DrawOval{rect, addPaint(paint)});
  cover(rect, &paint);
}

void PictureRecorder::drawCircle(Offset center, double radius, const Paint& paint) {
  picture_->commands_.emplace_back(Picture::DrawCircle{center, radius, addPaint(paint)});
  cover(Rect::fromCenter(center, radius * 2, radius * 2), &paint);
}

void PictureRecorder::drawLine(Offset p1, Offset p2, const Paint& paint) {
  picture_->commands_.emplace_back(Picture::DrawLine{p1, p2, addPaint(paint)});
  // A line is as wide as its stroke whatever the paint's style.
  Paint stroked = paint;
  stroked.style = PaintingStyle::stroke;
  // A level line has a rect of no height, and the margin gives it one: from (0, 10) to (50, 10)
  // with stroke width 2, extra is 1 + 2 = 3, doubled to 6, and the box is (-6, 4, 56, 16).
  cover(Rect::fromPoints(p1, p2), &stroked);
}

void PictureRecorder::drawArc(const Rect& rect, double startAngle, double sweepAngle,
                              bool useCenter, const Paint& paint) {
  picture_->commands_.emplace_back(
      Picture::DrawArc{rect, startAngle, sweepAngle, useCenter, addPaint(paint)});
  // The whole oval is taken, whatever the sweep; it also holds the centre that useCenter joins to
  // the arc.
  cover(rect, &paint);
}

void PictureRecorder::drawPath(const Path& path, const Paint& paint) {
  picture_->commands_.emplace_back(
      Picture::DrawPath{std::make_shared<const Path>(path), addPaint(paint)});
  cover(path.getBounds(), &paint);
}

void PictureRecorder::drawShadow(const Path& path, Color color, double elevation,
                                 bool transparentOccluder) {
  picture_->commands_.emplace_back(Picture::DrawShadow{std::make_shared<const Path>(path), color,
                                                       elevation, transparentOccluder});
  // This paint is not recorded; it only tells cover() how much room to leave. Elevation 4 gives
  // sigma 10, so extra is 31 and the margin 62. A negative elevation counts as 0.
  Paint blur;
  blur.maskBlurSigma = std::max(elevation, 0.0) * 2 + 2;  // shadows spread and drop
  cover(path.getBounds(), &blur);
}

void PictureRecorder::drawImageRect(const std::shared_ptr<const Bitmap>& image, const Rect& src,
                                    const Rect& dst, const Paint& paint) {
  picture_->commands_.emplace_back(Picture::DrawImageRect{image, src, dst, addPaint(paint)});
  cover(dst, &paint);
}

void PictureRecorder::drawParagraph(const std::shared_ptr<const Paragraph>& paragraph,
                                    Offset offset) {
  picture_->commands_.emplace_back(Picture::DrawParagraph{paragraph, offset});
  // A null paragraph, like one without lines below, is recorded but gets no box of its own and
  // leaves the bounds as they are.
  if (!paragraph) return;
  // The lines' boxes, not the laid-out width: a short label in a wide row covers little. Glyphs
  // may reach past their line (italics, tall marks, an ellipsis at the edge): a margin of half
  // a line keeps them inside.
  std::optional<Rect> ink;
  for (const LineMetrics& line : paragraph->computeLineMetrics()) {
    Rect box = Rect::fromLTWH(line.left, line.baseline - line.ascent, line.width, line.height)
                   .inflate(std::max(4.0, line.height * 0.5));
    ink = ink ? ink->expandToInclude(box) : box;
  }
  if (!ink) return;
  // Without a paint, only the margin for anti-aliased edges is added.
  cover(ink->shift(offset), nullptr);
}

void PictureRecorder::drawLayer(const std::shared_ptr<const OffsetLayer>& layer, Offset offset) {
  picture_->commands_.emplace_back(Picture::DrawLayer{layer, offset});
  // The site keeps the command's index and the position, clip and effects in force here, so that
  // the layer can be placed without a replay. No box is set and the bounds do not grow, so replay
  // hands the layer on wherever the visible area is.
  picture_->layerSites_.push_back(
      {picture_->commands_.size() - 1, current_.shift,
       current_.full ? std::make_shared<const Matrix4>(*current_.full) : nullptr, current_.clip,
       current_.effects});
  // The layer may repaint on its own: this picture cannot keep its pixels.
  picture_->cacheable_ = false;
}

// Holds for the picture now being recorded; the one that finish() starts has no such reserve.
void PictureRecorder::reserve(std::size_t commands) { picture_->commands_.reserve(commands); }

// Saves still open are closed first, so a replay leaves the canvas's save stack as deep as it
// found it.
std::shared_ptr<const Picture> PictureRecorder::finish(bool markVolatile) {
  while (!stack_.empty()) restore();
  auto picture = std::move(picture_);
  picture->volatile_ = markVolatile;
  // Missing bounds mean a drawing without limits, and a picture that shows nothing has an empty
  // rect instead, so the two can be told apart.
  if (unbounded_)
    picture->bounds_.reset();
  else if (!picture->bounds_)
    picture->bounds_ = Rect::fromLTWH(0, 0, 0, 0);
  // The rest of the state is reset with the picture; otherwise an unbounded drawing or a clip of
  // this recording would carry over to the next. stack_ is already empty here.
  picture_ = std::make_unique<Picture>();
  unbounded_ = false;
  current_ = State{};
  return std::shared_ptr<const Picture>(std::move(picture));
}

}  // namespace ui
