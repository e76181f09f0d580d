/*
 * Keeps boxes in a binary tree where each inner node has two children and a box around both. Nodes
 * refer to each other by index into one array, and freed slots are chained for reuse. Insert,
 * Remove and Move hook leaves in or out, then Refit climbs to the root, repairing boxes, heights
 * and balance. Rotations relink nodes without moving them between slots, so the index Insert
 * returns stays good until Remove.
 */
#include "platform/broad_phase.h"

namespace eh::detail {

int AabbTree::Insert(const Aabb& box, int proxy) {
  const int leaf = Allocate();
  nodes_[leaf].box = box;
  nodes_[leaf].proxy = proxy;
  nodes_[leaf].height = 0;
  InsertLeaf(leaf);
  return leaf;
}

void AabbTree::Remove(int leaf) {
  RemoveLeaf(leaf);
  Free(leaf);
}

void AabbTree::Move(int leaf, const Aabb& box) {
  // Unhooks the leaf without freeing its slot, so the caller's index and the proxy survive the
  // move.
  RemoveLeaf(leaf);
  nodes_[leaf].box = box;
  InsertLeaf(leaf);
}

int AabbTree::Allocate() {
  if (free_ != kNull) {
    const int id = free_;
    // In a free slot `parent` holds the next free slot; the reset below clears that link.
    free_ = nodes_[id].parent;
    nodes_[id] = Node{};
    return id;
  }
  nodes_.push_back(Node{});
  return static_cast<int>(nodes_.size()) - 1;
}
void AabbTree::Free(int id) {
  nodes_[id].height = -1;
  nodes_[id].parent = free_;
  free_ = id;
}

void AabbTree::InsertLeaf(int leaf) {
  if (root_ == kNull) {
    root_ = leaf;
    nodes_[leaf].parent = kNull;
    return;
  }
  // A copy, because Allocate below may grow the array and leave references into it dangling.
  const Aabb leafBox = nodes_[leaf].box;
  // Descend to the sibling that adds the least area, counting the growth of
  // every ancestor on the way.
  int index = root_;
  while (!nodes_[index].leaf()) {
    const Node& n = nodes_[index];
    const float area = HalfArea(n.box);
    const float combined = HalfArea(Union(n.box, leafBox));
    const float here = 2.f * combined;
    // With half areas, if this box grows from 10 to 12, stopping here costs 24 and going down
    // passes on 4. A leaf child whose union is 7 costs 7 + 4 = 11; an inner child growing from 6
    // to 9 costs 3 + 4 = 7, so the descent takes the inner child.
    const float inherited = 2.f * (combined - area);
    auto childCost = [&](int c) {
      const Aabb u = Union(nodes_[c].box, leafBox);
      if (nodes_[c].leaf()) return HalfArea(u) + inherited;
      return HalfArea(u) - HalfArea(nodes_[c].box) + inherited;
    };
    const float cost1 = childCost(n.child1);
    const float cost2 = childCost(n.child2);
    if (here < cost1 && here < cost2) break;
    index = cost1 < cost2 ? n.child1 : n.child2;
  }
  const int sibling = index;
  const int oldParent = nodes_[sibling].parent;
  // The new inner node takes the sibling's place and holds the sibling and the leaf.
  const int parent = Allocate();
  nodes_[parent].parent = oldParent;
  nodes_[parent].box = Union(leafBox, nodes_[sibling].box);
  nodes_[parent].height = nodes_[sibling].height + 1;
  nodes_[parent].child1 = sibling;
  nodes_[parent].child2 = leaf;
  nodes_[sibling].parent = parent;
  nodes_[leaf].parent = parent;
  if (oldParent == kNull) {
    root_ = parent;
  } else if (nodes_[oldParent].child1 == sibling) {
    nodes_[oldParent].child1 = parent;
  } else {
    nodes_[oldParent].child2 = parent;
  }
  Refit(nodes_[leaf].parent);
}

void AabbTree::RemoveLeaf(int leaf) {
  if (leaf == root_) {
    root_ = kNull;
    return;
  }
  const int parent = nodes_[leaf].parent;
  const int grand = nodes_[parent].parent;
  // An inner node can't stand with one child, so the parent goes too and the sibling moves up into
  // its place.
  const int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
  if (grand == kNull) {
    root_ = sibling;
    nodes_[sibling].parent = kNull;
    Free(parent);
    return;
  }
  if (nodes_[grand].child1 == parent) {
    nodes_[grand].child1 = sibling;
  } else {
    nodes_[grand].child2 = sibling;
  }
  nodes_[sibling].parent = grand;
  Free(parent);
  Refit(grand);
}

// Walks to the root recomputing boxes and heights, rotating where unbalanced.
void AabbTree::Refit(int index) {
  while (index != kNull) {
    // A rotation may put another node at this place, so the climb goes on from the one returned.
    index = Balance(index);
    Node& n = nodes_[index];
    n.height = 1 + std::max(nodes_[n.child1].height, nodes_[n.child2].height);
    n.box = Union(nodes_[n.child1].box, nodes_[n.child2].box);
    index = n.parent;
  }
}

// Lifts the taller grandchild subtree when the children's heights differ by
// more than one. Returns the node now at a's place.
int AabbTree::Balance(int a) {
  Node& A = nodes_[a];
  if (A.leaf() || A.height < 2) return a;
  const int b = A.child1, c = A.child2;
  const int diff = nodes_[c].height - nodes_[b].height;
  // Say the children have heights 0 and 2, and the taller one's own children 1 and 0. After the
  // lift `a` has height 1 and the lifted node 2, where `a` had stood at 3.
  if (diff > 1) return Lift(a, c, /*liftedIsChild2=*/true);
  if (diff < -1) return Lift(a, b, /*liftedIsChild2=*/false);
  return a;
}

// `up` (a child of a) takes a's place; a keeps its other child plus the shorter
// child of `up`; `up` keeps its taller child and gets a.
int AabbTree::Lift(int a, int up, bool liftedIsChild2) {
  Node& A = nodes_[a];
  Node& U = nodes_[up];
  const int f = U.child1, g = U.child2;
  const int taller = nodes_[f].height > nodes_[g].height ? f : g;
  const int shorter = taller == f ? g : f;

  U.child1 = a;
  // Must read A.parent before the next line overwrites it.
  U.parent = A.parent;
  A.parent = up;
  if (U.parent == kNull) {
    root_ = up;
  } else if (nodes_[U.parent].child1 == a) {
    nodes_[U.parent].child1 = up;
  } else {
    nodes_[U.parent].child2 = up;
  }
  U.child2 = taller;
  if (liftedIsChild2) {
    A.child2 = shorter;
  } else {
    A.child1 = shorter;
  }
  // The taller child already has `up` as its parent, so only the shorter one needs a new link.
  nodes_[shorter].parent = a;
  // `a` comes first, because the box and height of `up` are now built from it.
  A.box = Union(nodes_[A.child1].box, nodes_[A.child2].box);
  A.height = 1 + std::max(nodes_[A.child1].height, nodes_[A.child2].height);
  U.box = Union(A.box, nodes_[taller].box);
  U.height = 1 + std::max(A.height, nodes_[taller].height);
  return up;
}

}  // namespace eh::detail
