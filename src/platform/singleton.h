// Singleton components: a class with a static `Ref<T> instance` that one live
// component of the scene holds. ClaimSingleton is the claim made on creation;
// the two lookups resolve a scene reference against the singleton.
#pragma once

#include "platform/handle.h"
#include "platform/scene.h"

namespace eh {

// Call from T::OnCreate. Makes `self` T::instance when the instance is empty or
// refers to a destroyed component and returns true; when another live component
// holds it, destroys self's scene object (at the end of the frame) and returns false.
template <class T>
bool ClaimSingleton(T* self) {
  if (T::instance && T::instance.get() != self) {
    self->scene().Destroy(&self->object());
    return false;
  }
  T::instance = self;
  return true;
}

// The component `reference` names, else T::instance; null when neither lives.
template <class T>
T* ReferenceOrInstance(const Ref<T>& reference) {
  return reference ? reference.get() : T::instance.get();
}

// T::instance, else the component `reference` names; null when neither lives.
template <class T>
T* InstanceOrReference(const Ref<T>& reference) {
  return T::instance ? T::instance.get() : reference.get();
}

}  // namespace eh
