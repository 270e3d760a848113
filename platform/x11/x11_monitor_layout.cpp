#include "platform/x11/x11_monitor_layout.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>

namespace zelvar::platform {
namespace {

struct Box {
  long long x0, y0, x1, y1;  // half-open: [x0, x1) x [y0, y1)
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  long long Area() const { return Empty() ? 0 : (x1 - x0) * (y1 - y0); }
  bool Overlaps(const Box& other) const {
    return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
};

Box BoxOf(const Monitor& monitor) {
  return {monitor.left, monitor.top, static_cast<long long>(monitor.left) + monitor.width,
          static_cast<long long>(monitor.top) + monitor.height};
}

// `box` less `other`, when what is left is one rectangle: `other` covers a
// whole side of it (its full height on the left or right, or its full width
// at the top or bottom). Nothing when the rest is not a rectangle or nothing
// is left.
std::optional<Box> Remainder(const Box& box, const Box& other) {
  if (!box.Overlaps(other)) return box;
  const bool full_height = other.y0 <= box.y0 && other.y1 >= box.y1;
  const bool full_width = other.x0 <= box.x0 && other.x1 >= box.x1;
  Box rest = box;
  if (full_height && other.x0 <= box.x0) {
    rest.x0 = other.x1;  // cut from the left
  } else if (full_height && other.x1 >= box.x1) {
    rest.x1 = other.x0;  // cut from the right
  } else if (full_width && other.y0 <= box.y0) {
    rest.y0 = other.y1;
  } else if (full_width && other.y1 >= box.y1) {
    rest.y1 = other.y0;
  } else {
    return std::nullopt;
  }
  if (rest.Empty()) return std::nullopt;
  return rest;
}

bool Contains(const Box& outer, const Box& inner) {
  return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 &&
         inner.y1 <= outer.y1;
}

// Whether the boxes other than `boxes[index]` that lie inside it cover it
// exactly, without overlapping one another.
bool TiledByOthers(const std::vector<std::optional<Box>>& boxes, std::size_t index) {
  const Box& outer = *boxes[index];
  std::vector<Box> inside;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (i == index || !boxes[i] || !Contains(outer, *boxes[i])) continue;
    if (boxes[i]->Area() == outer.Area()) return false;  // a clone, not a tile
    inside.push_back(*boxes[i]);
  }
  long long area = 0;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    for (std::size_t j = i + 1; j < inside.size(); ++j) {
      if (inside[i].Overlaps(inside[j])) return false;
    }
    area += inside[i].Area();
  }
  return inside.size() >= 2 && area == outer.Area();
}

}  // namespace

std::vector<Monitor> NonOverlappingMonitors(const std::vector<Monitor>& reported, int width,
                                            int height, int scale) {
  const Box screen{0, 0, width, height};
  std::vector<std::optional<Box>> boxes;
  for (const Monitor& monitor : reported) {
    Box box = BoxOf(monitor);
    box.x0 = std::max(box.x0, screen.x0);
    box.y0 = std::max(box.y0, screen.y0);
    box.x1 = std::min(box.x1, screen.x1);
    box.y1 = std::min(box.y1, screen.y1);
    boxes.push_back(box.Empty() ? std::nullopt : std::optional<Box>(box));
  }
  std::vector<bool> tiled(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) tiled[i] = boxes[i] && TiledByOthers(boxes, i);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (tiled[i]) boxes[i].reset();
  }
  // Largest first, the earlier reported first among equals (RandR reports
  // the primary monitor first).
  std::vector<std::size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return (boxes[a] ? boxes[a]->Area() : 0) > (boxes[b] ? boxes[b]->Area() : 0);
  });
  std::vector<std::size_t> kept;
  for (const std::size_t i : order) {
    for (const std::size_t k : kept) {
      if (!boxes[i]) break;
      boxes[i] = Remainder(*boxes[i], *boxes[k]);
    }
    if (boxes[i]) kept.push_back(i);
  }
  std::sort(kept.begin(), kept.end());

  std::vector<Monitor> monitors;
  for (const std::size_t i : kept) {
    const Box& box = *boxes[i];
    monitors.push_back({{static_cast<int>(box.x0), static_cast<int>(box.y0),
                         static_cast<int>(box.x1 - box.x0), static_cast<int>(box.y1 - box.y0)},
                        std::max(1, scale)});
  }
  if (monitors.empty() && width > 0 && height > 0) {
    monitors.push_back({{0, 0, width, height}, std::max(1, scale)});
  }
  return monitors;
}

}  // namespace zelvar::platform
