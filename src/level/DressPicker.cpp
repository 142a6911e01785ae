/*
 * Picks a random material by its 1-based number and assigns it to the character's renderer; the
 * number is returned even without a renderer.
 */
#include "level/DressPicker.h"

#include "platform/core/Engine.h"

namespace dresspicker {

int pickAndApply(br::GameObject& character, const std::vector<const br::Material*>& materials) {
    const int r = br::engine().random().rangeInclusive(1, static_cast<int>(materials.size()));
    if (auto* renderer = character.getComponent<br::MeshRenderer>())
        renderer->material = *materials[static_cast<size_t>(r - 1)];
    return r;
}

}  // namespace dresspicker
