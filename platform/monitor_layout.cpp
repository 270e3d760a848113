#include "platform/monitor_layout.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace zelvar::platform {
namespace {

long long Area(const PixelRect& r) {
  return r.Empty() ? 0 : static_cast<long long>(r.width) * r.height;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return !a.Intersect(b).Empty();
}

// What of `piece` lies outside `hole`: the band above, the parts left and
// right of the hole, the band below; none of them empty.
std::vector<PixelRect> Subtract(const PixelRect& piece, const PixelRect& hole) {
  const PixelRect cut = piece.Intersect(hole);
  if (cut.Empty()) return {piece};
  std::vector<PixelRect> rest;
  const auto add = [&rest](const PixelRect& r) {
    if (!r.Empty()) rest.push_back(r);
  };
  add(PixelRect::FromEdges(piece.left, piece.top, piece.right(), cut.top));
  add(PixelRect::FromEdges(piece.left, cut.top, cut.left, cut.bottom()));
  add(PixelRect::FromEdges(cut.right(), cut.top, piece.right(), cut.bottom()));
  add(PixelRect::FromEdges(piece.left, cut.bottom(), piece.right(), piece.bottom()));
  return rest;
}

// Whether the rectangles other than `rects[index]` that lie inside it cover
// it exactly, at least two of them, without overlapping one another.
bool TiledByOthers(const std::vector<PixelRect>& rects, std::size_t index) {
  const PixelRect& outer = rects[index];
  std::vector<PixelRect> inside;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (i == index || rects[i].Empty() || !outer.Contains(rects[i])) continue;
    if (Area(rects[i]) == Area(outer)) return false;  // a clone, not a tile
    inside.push_back(rects[i]);
  }
  long long area = 0;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    for (std::size_t j = i + 1; j < inside.size(); ++j) {
      if (Overlap(inside[i], inside[j])) return false;
    }
    area += Area(inside[i]);
  }
  return inside.size() >= 2 && area == Area(outer);
}

}  // namespace

std::vector<Monitor> NonOverlappingMonitors(const std::vector<Monitor>& reported,
                                            const PixelRect& bounds) {
  std::vector<PixelRect> rects;
  for (const Monitor& monitor : reported) rects.push_back(monitor.Intersect(bounds));
  std::vector<bool> tiled(rects.size());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    tiled[i] = !rects[i].Empty() && TiledByOthers(rects, i);
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (tiled[i]) rects[i] = {};
  }
  // Largest first, the earlier reported first among equals (RandR reports
  // the primary monitor first).
  std::vector<std::size_t> order(rects.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return Area(rects[a]) > Area(rects[b]); });
  std::vector<std::vector<PixelRect>> parts(rects.size());
  std::vector<PixelRect> taken;
  for (const std::size_t i : order) {
    if (rects[i].Empty()) continue;
    std::vector<PixelRect> left{rects[i]};
    for (const PixelRect& hole : taken) {
      std::vector<PixelRect> next;
      for (const PixelRect& piece : left) {
        for (const PixelRect& r : Subtract(piece, hole)) next.push_back(r);
      }
      left = std::move(next);
    }
    taken.insert(taken.end(), left.begin(), left.end());
    parts[i] = std::move(left);
  }

  std::vector<Monitor> monitors;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    for (const PixelRect& part : parts[i]) monitors.push_back(Monitor{part, reported[i].scale});
  }
  return monitors;
}

}  // namespace zelvar::platform
