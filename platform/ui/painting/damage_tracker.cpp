#include "platform/ui/painting/damage_tracker.hpp"

#include <algorithm>
#include <cmath>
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
                         const Rect& clip, const std::vector<const Picture*>& effects) {
  const Picture* picture = layer->picture().get();
  if (!picture) {
    now_.push_back(Placed{layer, nullptr, transform, clip, Rect::zero(), 1, effects});
    return;
  }
  const std::optional<Rect>& bounds = picture->bounds();
  const Rect rect = bounds ? within(mapped(transform, *bounds), clip) : clip;
  // Wholly outside what is seen (a row of a tall page off the screen): it can damage nothing
  // while it stays there, and comes back as a layer that appears.
  if (rect.isEmpty() && picture->layerSites().empty()) return;
  now_.push_back(Placed{layer, layer->picture(), transform, clip, rect, 1, effects});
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
      walk(draw->layer, times(transform, local), childClip, under);
    } else {
      walk(draw->layer, times(transform, local), childClip, effects);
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
                                            const Rect& viewport) {
  now_.clear();
  if (root) walk(root, Affine{}, viewport, {});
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
    for (std::size_t i = 0; i < common.size(); ++i) {
      if (common[i].first == byOld[i].first) continue;
      add(last_[byOld[i].first].rect);
      add(now_[common[i].second].rect);
    }
  }
  std::swap(last_, now_);
  std::swap(lastIndex_, nowIndex_);
  now_.clear();
  root_ = root;
  viewport_ = viewport;
  valid_ = !ambiguous;
  return damage;
}

}  // namespace ui
