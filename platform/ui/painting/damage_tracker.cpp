#include "platform/ui/painting/damage_tracker.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include "platform/ui/foundation/matrix4.hpp"
#include "platform/ui/painting/offset_layer.hpp"
#include "platform/ui/painting/picture.hpp"

namespace ui {

namespace {

bool finite(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
         std::isfinite(r.bottom);
}

// r within clip; an empty result is the zero rectangle, so equal placements compare equal.
Rect within(const Rect& r, const Rect& clip) {
  if (!finite(r)) return clip;
  Rect out = r.intersect(clip);
  return out.isEmpty() ? Rect::zero() : out;
}

}  // namespace

void DamageTracker::reset() { valid_ = false; }

namespace {

template <class Affine>
Affine times(const Affine& a, const Affine& b) {
  return {a.xx * b.xx + a.xy * b.yx,        a.yx * b.xx + a.yy * b.yx,
          a.xx * b.xy + a.xy * b.yy,        a.yx * b.xy + a.yy * b.yy,
          a.xx * b.x0 + a.xy * b.y0 + a.x0, a.yx * b.x0 + a.yy * b.y0 + a.y0};
}

template <class Affine>
Rect mapped(const Affine& m, const Rect& r) {
  if (m.xy == 0 && m.yx == 0) {
    const double l = m.xx * r.left + m.x0, rr = m.xx * r.right + m.x0;
    const double t = m.yy * r.top + m.y0, b = m.yy * r.bottom + m.y0;
    return Rect::fromLTRB(std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b));
  }
  const Offset corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Offset& p : corners) {
    const double x = m.xx * p.dx + m.xy * p.dy + m.x0, y = m.yx * p.dx + m.yy * p.dy + m.y0;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  return Rect::fromLTRB(x0, y0, x1, y1);
}

}  // namespace

void DamageTracker::walk(const std::shared_ptr<const OffsetLayer>& layer, const Affine& transform,
                         const Rect& clip, const std::vector<const Picture*>& effects,
                         std::size_t parent, std::size_t command) {
  const Picture* picture = layer->picture().get();
  if (!picture) {
    now_.push_back(
        Placed{layer, nullptr, transform, clip, Rect::zero(), 1, effects, parent, command});
    return;
  }
  const std::optional<Rect>& bounds = picture->bounds();
  const Rect rect = bounds ? within(mapped(transform, *bounds), clip) : clip;
  // Wholly outside what is seen (a row of a tall page off the screen): it can damage nothing
  // while it stays there, and comes back as a layer that appears.
  if (rect.isEmpty() && picture->layerSites().empty()) return;
  const std::size_t self = now_.size();
  now_.push_back(
      Placed{layer, layer->picture(), transform, clip, rect, 1, effects, parent, command});
  for (const Picture::LayerSite& site : picture->layerSites()) {
    const auto* draw = std::get_if<Picture::DrawLayer>(&picture->commands()[site.command]);
    if (!draw || !draw->layer) continue;
    Affine local{1, 0, 0, 1, site.shift.dx, site.shift.dy};
    if (site.transform) {
      const Matrix4& m = *site.transform;
      local = {m.entry(0, 0), m.entry(1, 0), m.entry(0, 1),
               m.entry(1, 1), m.entry(0, 3), m.entry(1, 3)};
    }
    const Offset shift = draw->offset - draw->layer->pictureOffset();
    local = times(local, Affine{1, 0, 0, 1, shift.dx, shift.dy});
    const Rect childClip = site.clip ? within(mapped(transform, *site.clip), clip) : clip;
    if (site.underEffects) {
      std::vector<const Picture*> under = effects;
      under.push_back(picture);
      walk(draw->layer, times(transform, local), childClip, under, self, site.command);
    } else {
      walk(draw->layer, times(transform, local), childClip, effects, self, site.command);
    }
  }
}

const DamageTracker::Placed* DamageTracker::find(const Index& index,
                                                 const std::vector<Placed>& placed,
                                                 const OffsetLayer* layer) {
  auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(layer, std::size_t{0}));
  return it != index.end() && it->first == layer ? &placed[it->second] : nullptr;
}

DamageTracker::Damage DamageTracker::update(const std::shared_ptr<const OffsetLayer>& root,
                                            const Rect& viewport, double devicePixelRatio) {
  now_.clear();
  if (root) walk(root, Affine{}, viewport, {}, kNone, 0);
  nowIndex_.clear();
  for (std::size_t i = 0; i < now_.size(); ++i) nowIndex_.emplace_back(now_[i].layer.get(), i);
  std::sort(nowIndex_.begin(), nowIndex_.end());
  // A layer drawn twice in one frame: its places cannot be told apart.
  bool ambiguous = false;
  for (std::size_t i = 1; i < nowIndex_.size(); ++i)
    ambiguous = ambiguous || nowIndex_[i].first == nowIndex_[i - 1].first;

  Damage damage;
  damage.full = !valid_ || ambiguous || root != root_ || viewport != viewport_ || !finite(viewport);
  if (!damage.full) {
    auto add = [&](const Rect& r) {
      if (!r.isEmpty()) damage.rects.push_back(r);
    };
    // Order among the layers of both frames only: one that comes or goes changes no other's.
    std::vector<std::pair<std::size_t, std::size_t>> common;  // (old index, new index)
    for (std::size_t i = 0; i < now_.size(); ++i) {
      Placed& placed = now_[i];
      const Placed* o = find(lastIndex_, last_, placed.layer.get());
      if (!o) {
        add(placed.rect);
        continue;
      }
      common.emplace_back(static_cast<std::size_t>(o - last_.data()), i);
      const bool samePlace = o->transform == placed.transform && o->effects == placed.effects &&
                             o->clip == placed.clip;
      std::optional<Rect> changed;
      if (samePlace && o->picture != placed.picture && o->picture && placed.picture)
        changed = placed.picture->changedBounds(*o->picture);
      if (changed) {
        // The same calls in the same place, some drawing something else: only what they cover.
        add(within(mapped(placed.transform, *changed), placed.clip));
      } else if (o->picture != placed.picture || !samePlace || o->rect != placed.rect) {
        add(o->rect);
        if (placed.rect != o->rect) add(placed.rect);
      } else if (placed.picture && placed.picture->isVolatile() && o->frames == 1) {
        add(placed.rect);
      }
      if (o->picture == placed.picture) placed.frames = o->frames + 1;
    }
    for (const Placed& o : last_)
      if (!find(nowIndex_, now_, o.layer.get())) add(o.rect);
    // `common` is in the new order; in the old order, a layer found at another position was
    // drawn in another place among the others: it may now show above or below a neighbour.
    std::vector<std::pair<std::size_t, std::size_t>> byOld = common;
    std::sort(byOld.begin(), byOld.end());
    bool reordered = false;
    for (std::size_t i = 0; i < common.size(); ++i) {
      if (common[i].first == byOld[i].first) continue;
      reordered = true;
      add(last_[byOld[i].first].rect);
      add(now_[common[i].second].rect);
    }
    // Layers drawn in another order may now overlap otherwise: no copy can tell.
    if (!reordered && devicePixelRatio > 0 && std::isfinite(devicePixelRatio) &&
        !damage.rects.empty())
      findCopy(damage, devicePixelRatio);
  }
  std::swap(last_, now_);
  std::swap(lastIndex_, nowIndex_);
  now_.clear();
  root_ = root;
  viewport_ = viewport;
  valid_ = !ambiguous;
  return damage;
}

namespace {

bool sameLinear(const auto& a, const auto& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy;
}

bool near(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); }

bool nearRect(const Rect& a, const Rect& b) {
  return near(a.left, b.left) && near(a.top, b.top) && near(a.right, b.right) &&
         near(a.bottom, b.bottom);
}

// r less the area, as up to four rectangles.
void addOutside(std::vector<Rect>& out, const Rect& r, const Rect& area) {
  const Rect in = r.intersect(area);
  if (in.isEmpty()) {
    out.push_back(r);
    return;
  }
  auto add = [&out](const Rect& part) {
    if (!part.isEmpty()) out.push_back(part);
  };
  add(Rect::fromLTRB(r.left, r.top, r.right, in.top));
  add(Rect::fromLTRB(r.left, in.bottom, r.right, r.bottom));
  add(Rect::fromLTRB(r.left, in.top, in.left, in.bottom));
  add(Rect::fromLTRB(in.right, in.top, r.right, in.bottom));
}

}  // namespace

void DamageTracker::findCopy(Damage& damage, double ratio) const {
  // A layer that moved: the same picture and effects, the same scale, another translation.
  auto moveOf = [](const Placed& now, const Placed& old) -> std::optional<Offset> {
    if (!now.picture || now.picture != old.picture || now.effects != old.effects ||
        !sameLinear(now.transform, old.transform))
      return std::nullopt;
    return Offset(now.transform.x0 - old.transform.x0, now.transform.y0 - old.transform.y0);
  };
  // The move of the layer covering most: what a scroll moves.
  std::optional<Offset> by;
  double most = 0;
  for (const Placed& p : now_) {
    const Placed* o = find(lastIndex_, last_, p.layer.get());
    if (!o) continue;
    const auto move = moveOf(p, *o);
    if (!move || (move->dx == 0 && move->dy == 0)) continue;
    const double a = std::max(p.rect.width() * p.rect.height(), o->rect.width() * o->rect.height());
    if (a > most) {
      most = a;
      by = move;
    }
  }
  if (!by) return;
  const double dx = by->dx * ratio, dy = by->dy * ratio;
  if (!std::isfinite(dx) || !std::isfinite(dy) || std::abs(dx - std::round(dx)) > 1e-6 ||
      std::abs(dy - std::round(dy)) > 1e-6) {
    return;
  }
  const Offset shift = *by;
  auto movedTogether = [&](const Placed& p, const Placed& o) {
    const auto move = moveOf(p, o);
    if (!move || !near(move->dx, shift.dx) || !near(move->dy, shift.dy)) return false;
    // A volatile picture's second frame comes from a cache: other pixels than the first's.
    if (p.picture->isVolatile() && o.frames == 1) return false;
    return p.clip == o.clip || nearRect(p.clip, o.clip.shift(shift));
  };
  // What shows both before and after the move, within every clip that stayed where it was.
  Rect area = viewport_.intersect(viewport_.shift(shift));
  std::vector<const OffsetLayer*> moved;
  for (const Placed& p : now_) {
    const Placed* o = find(lastIndex_, last_, p.layer.get());
    if (!o || !movedTogether(p, *o)) continue;
    moved.push_back(p.layer.get());
    if (p.clip == o->clip && !nearRect(p.clip, o->clip.shift(shift)))
      area = area.intersect(p.clip).intersect(p.clip.shift(shift));
  }
  if (area.isEmpty()) return;
  // Inwards to whole device pixels of the viewport.
  const Offset origin = viewport_.topLeft();
  const double l = std::ceil((area.left - origin.dx) * ratio - 1e-6),
               t = std::ceil((area.top - origin.dy) * ratio - 1e-6),
               r = std::floor((area.right - origin.dx) * ratio + 1e-6),
               b = std::floor((area.bottom - origin.dy) * ratio + 1e-6);
  if (!(l < r && t < b)) return;
  area = Rect::fromLTRB(origin.dx + l / ratio, origin.dy + t / ratio, origin.dx + r / ratio,
                        origin.dy + b / ratio);
  std::sort(moved.begin(), moved.end());
  auto isMoved = [&](const OffsetLayer* layer) {
    return std::binary_search(moved.begin(), moved.end(), layer);
  };
  // Outside the copied area the pixels stay: what differs there as without a copy. Inside it,
  // what every other layer draws, now and (moved with the copy) before.
  std::vector<Rect> rects;
  for (const Rect& r0 : damage.rects) addOutside(rects, r0, area);
  auto inside = [&](const Rect& r0) {
    const Rect in = r0.intersect(area);
    if (!in.isEmpty()) rects.push_back(in);
  };
  // A layer that did not move with the others changes nothing inside when it leaves the same
  // there before and after: nothing, or one opaque colour under everything it draws (a page's
  // background); otherwise what it draws, now and (moved with the copy) before, is drawn again.
  const Rect before = area.shift(-shift);
  auto coverOf = [](const Placed* placed, Rect where) -> Picture::AreaCover {
    using Kind = Picture::AreaCover::Kind;
    if (!placed || placed->rect.intersect(where).isEmpty()) return {Kind::nothing, Color(0), 0, {}};
    const Affine& m = placed->transform;
    const Rect& c = placed->clip;
    // Within the clip (but for rounding: the area lies on device pixels found by division).
    constexpr double kSlack = 1e-6;
    if (!placed->picture || !placed->effects.empty() || m.xy != 0 || m.yx != 0 || !(m.xx > 0) ||
        !(m.yy > 0) || where.left < c.left - kSlack || where.top < c.top - kSlack ||
        where.right > c.right + kSlack || where.bottom > c.bottom + kSlack)
      return {Kind::other, Color(0), 0, {}};
    where = where.intersect(c);
    return placed->picture->coverWithin(
        Rect::fromLTRB((where.left - m.x0) / m.xx, (where.top - m.y0) / m.yy,
                       (where.right - m.x0) / m.xx, (where.bottom - m.y0) / m.yy));
  };
  // Where a layer's marks lie in the root.
  auto markIn = [](const Placed& placed, const Rect& mark, Offset by) {
    const Affine& m = placed.transform;
    return Rect::fromLTRB(mark.left * m.xx + m.x0, mark.top * m.yy + m.y0, mark.right * m.xx + m.x0,
                          mark.bottom * m.yy + m.y0)
        .shift(by);
  };
  // What a layer that did not move with the others draws inside: only its marks when it leaves
  // the same under them before and after, else everything it draws, now and (moved with the
  // copy) before.
  // Each layer's cover of the area where it lies in its frame, found once.
  using Covers = std::vector<std::optional<Picture::AreaCover>>;
  Covers nowCovers(now_.size()), lastCovers(last_.size());
  auto coverIn = [&](bool inNow, std::size_t i) -> const Picture::AreaCover& {
    auto& covers = inNow ? nowCovers : lastCovers;
    if (!covers[i]) covers[i] = coverOf(&(inNow ? now_ : last_)[i], inNow ? area : before);
    return *covers[i];
  };
  // A layer that an ancestor's picture draws before an opaque fill of the whole area (a bar's
  // shadow, reaching over the list below it, under the list's page colour) shows nothing there:
  // in that frame it is as if it were not drawn.
  auto hidden = [&](bool inNow, std::size_t i) {
    const std::vector<Placed>& frame = inNow ? now_ : last_;
    for (std::size_t child = i, up = frame[i].parent; up != kNone;
         child = up, up = frame[up].parent) {
      const Picture::AreaCover& cover = coverIn(inNow, up);
      if (cover.kind == Picture::AreaCover::Kind::solid && frame[child].command < cover.decidedBy)
        return true;
    }
    return false;
  };
  const Picture::AreaCover none;
  // The layer at `nowAt` in this frame and at `oldAt` in the last (kNone: not drawn there).
  auto drawnInside = [&](std::size_t nowAt, std::size_t oldAt) {
    using Kind = Picture::AreaCover::Kind;
    if (nowAt != kNone && hidden(true, nowAt)) nowAt = kNone;
    if (oldAt != kNone && hidden(false, oldAt)) oldAt = kNone;
    const Placed* now = nowAt != kNone ? &now_[nowAt] : nullptr;
    const Placed* old = oldAt != kNone ? &last_[oldAt] : nullptr;
    const Picture::AreaCover& a = now ? coverIn(true, nowAt) : none;
    const Picture::AreaCover& b = old ? coverIn(false, oldAt) : none;
    // The same calls up to the fills: the same layers lie hidden under them.
    const bool same = a.sameBase(b) && a.kind != Kind::other &&
                      (a.kind == Kind::nothing || now->picture == old->picture ||
                       now->picture->sameStart(*old->picture, a.decidedBy));
    if (!same) {
      if (now) inside(now->rect);
      if (old) inside(old->rect.shift(shift));
      return;
    }
    for (const Rect& mark : a.marks) inside(markIn(*now, mark, {}));
    for (const Rect& mark : b.marks) inside(markIn(*old, mark, shift));
  };
  for (std::size_t i = 0; i < now_.size(); ++i) {
    if (isMoved(now_[i].layer.get())) continue;
    const Placed* o = find(lastIndex_, last_, now_[i].layer.get());
    drawnInside(i, o ? static_cast<std::size_t>(o - last_.data()) : kNone);
  }
  for (std::size_t i = 0; i < last_.size(); ++i) {
    // Those still drawn were seen above.
    if (isMoved(last_[i].layer.get()) || find(nowIndex_, now_, last_[i].layer.get())) continue;
    drawnInside(kNone, i);
  }
  // Only when it saves drawing: moving a pixel costs less than composing one, not nothing.
  auto total = [](const std::vector<Rect>& list) {
    double sum = 0;
    for (const Rect& x : list) sum += x.width() * x.height();
    return sum;
  };
  if (total(rects) + area.width() * area.height() / 4 >= total(damage.rects)) return;
  damage.rects = std::move(rects);
  damage.copy = Damage::Copy{shift, area};
}

}  // namespace ui
