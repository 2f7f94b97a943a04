#pragma once

// Observable properties store a new value and notify only when it differs from the old.
//
//   void Coordinator::setPhase(GameLifecyclePhase phase)
//   {
//       assignIfChanged(phase_, phase, [this] { emit phaseChanged(); });
//   }

#include <utility>

namespace lumarok {

template <class T, class U, class Notify>
bool assignIfChanged(T& field, U&& value, Notify&& notify)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    std::forward<Notify>(notify)();
    return true;
}

} // namespace lumarok
