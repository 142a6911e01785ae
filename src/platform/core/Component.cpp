/*
 * Hands a component's delayed calls and sequences to the engine's scheduler, and runs operations
 * by name through the class's registered info. The component itself keeps no list of what is
 * pending. Both owner_ and info_ must be set before names, calls or sequences are used.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace br {

Transform& Component::transform() const {
    return owner_->transform();
}
const std::string& Component::className() const {
    return info_->name;
}

void Component::invoke(const std::string& operation, double delaySeconds) {
    if (!info_->operation(operation)) {
        log(className() + " has no operation \"" + operation + "\" to call later");
        return;
    }
    // The due time is absolute on the chosen clock, so the flag goes along with it; run-on time
    // still advances while game time is held. At time 10, a delay of 2 gives 12 and -1 gives 10.
    const bool runOn = owner_->runsWhileGameHeld;
    const double now = runOn ? engine().runOnTime() : engine().time();
    engine().scheduler().invoke(*this, operation, now + std::max(0.0, delaySeconds), runOn);
}

void Component::cancelInvoke(const std::string& operation) {
    engine().scheduler().cancel(*this, operation);
}
void Component::cancelInvoke() {
    engine().scheduler().cancelAll(*this);
}
bool Component::isInvoking(const std::string& operation) const {
    return engine().scheduler().pending(*this, operation);
}

void Component::startSequence(Sequence sequence) {
    if (!owner_->activeInHierarchy()) return;  // an inactive object runs no sequences
    const bool runOn = owner_->runsWhileGameHeld;
    engine().scheduler().start(*this, std::move(sequence), runOn ? engine().runOnTime() : engine().time(),
                               engine().frameCount(), runOn);
}

void Component::stopSequences() {
    engine().scheduler().stopSequences(*this);
}

bool Component::call(const std::string& operation, const std::string& argument) {
    const OperationInfo* op = info_->operation(operation);
    if (!op) {
        log(className() + " has no operation \"" + operation + "\"");
        return false;
    }
    // Runs at once, inside this call, unlike invoke().
    op->call(*this, argument);
    return true;
}

}  // namespace br
