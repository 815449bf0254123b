// LocalValue: one of a Transform's local values (position, rotation, scale).
// It reads as the plain value and is written by assignment; every write tells
// its transform, which drops the cached world values of its subtree and lists
// itself as changed. There is no writable reference to the value, so no write
// can slip past the cache: read a component with value().x, write the whole
// value.
#pragma once

#include "engine/core/WatchedValue.h"

namespace korveld {

class Transform;

template <class V>
using LocalValue = WatchedValue<V, Transform>;

}  // namespace korveld
