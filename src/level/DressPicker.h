#pragma once
// The shared step of the clothing components: put material r (1-based) of a list on the renderer of
// the same object.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Render.h"

namespace dresspicker {

// Draws r from 1 to the list's size and applies newMater r; returns r.
int pickAndApply(br::GameObject& character, const std::vector<const br::Material*>& materials);

}  // namespace dresspicker
