/*
 * Groups shown components in one bucket per exact type and remembers, for each queried type, which
 * buckets match it. Removal leaves a null, and the lookups compact a bucket before reading it,
 * renumbering its members' slots. collect() and firstOf() both start from match(), which tests
 * only buckets it has not settled yet.
 */
#include "engine/scene/component_index.h"

#include "engine/scene/component.h"

#include <algorithm>

namespace eng {

void ComponentIndex::add(Component& c) {
  if (c._indexSlot != SIZE_MAX) return;
  // Buckets are not removed, so these indices stay valid in _bucketOf and in cached matches.
  auto [it, made] = _bucketOf.try_emplace(std::type_index(typeid(c)), uint32_t(_buckets.size()));
  if (made) _buckets.emplace_back();
  Bucket& b = _buckets[it->second];
  c._indexBucket = it->second;
  c._indexSlot = b.items.size();
  // A component shown again gets a new number and so moves to the back of the order.
  c._indexOrder = ++_nextOrder;
  b.items.push_back(&c);
  ++_count;
}

void ComponentIndex::remove(Component& c) {
  if (c._indexSlot == SIZE_MAX) return;
  Bucket& b = _buckets[c._indexBucket];
  if (c._indexSlot < b.items.size() && b.items[c._indexSlot] == &c) {
    b.items[c._indexSlot] = nullptr;
    b.holes = true;
    --_count;
  }
  c._indexSlot = SIZE_MAX;
}

void ComponentIndex::compact(Bucket& b) const {
  if (!b.holes) return;
  size_t w = 0;
  for (Component* c : b.items)
    if (c) {
      c->_indexSlot = w;
      b.items[w++] = c;
    }
  b.items.resize(w);
  b.holes = false;
}

const ComponentIndex::Match& ComponentIndex::match(std::type_index t, IsA isA) const {
  Match& m = _matches[t];
  // A bucket's type is tested on one of its components, so one seen empty waits for a member.
  auto test = [&](uint32_t b) {
    compact(_buckets[b]);
    if (_buckets[b].items.empty()) return false;
    if (isA(_buckets[b].items.front())) m.buckets.push_back(b);
    return true;
  };
  std::erase_if(m.unknown, test);
  for (; m.seen < _buckets.size(); ++m.seen)
    if (!test(uint32_t(m.seen))) m.unknown.push_back(uint32_t(m.seen));
  return m;
}

void ComponentIndex::collect(std::type_index t, IsA isA, std::vector<Component*>& out) const {
  const Match& m = match(t, isA);
  // A single bucket is already in shown order; the sort is needed only when two or more
  // contribute.
  size_t sources = 0;
  for (uint32_t b : m.buckets) {
    Bucket& bucket = _buckets[b];
    compact(bucket);
    if (!bucket.items.empty()) ++sources;
    for (Component* c : bucket.items)
      if (c->isActiveAndEnabled()) out.push_back(c);
  }
  // Several types: back into the order they were shown in.
  if (sources > 1)
    std::sort(out.begin(), out.end(), [](Component* a, Component* b) { return a->_indexOrder < b->_indexOrder; });
}

Component* ComponentIndex::firstOf(std::type_index t, IsA isA) const {
  const Match& m = match(t, isA);
  Component* best = nullptr;
  for (uint32_t b : m.buckets) {
    Bucket& bucket = _buckets[b];
    compact(bucket);
    for (Component* c : bucket.items)
      if (c->isActiveAndEnabled()) {
        // Within a bucket the first active item is the earliest, so one per bucket is enough: with
        // orders {5, 9} and {3}, 3 wins.
        if (!best || c->_indexOrder < best->_indexOrder) best = c;
        break;
      }
  }
  return best;
}

}  // namespace eng
