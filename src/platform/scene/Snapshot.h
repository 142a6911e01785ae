#pragma once
// The snapshot of a run: scene, times, volume, every progress key, every shared value of the
// game's components ("Class.field"), and the objects asked for.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace br {

class Engine;
class GameObject;
struct ClassInfo;

nlohmann::json makeSnapshot(Engine& engine, const std::vector<std::string>& objects);
// Whether "Class.member" names a reference a target or snapshot can follow: a field, a working-state
// reference or a shared value of the class.
bool namesReference(const ClassInfo& info, const std::string& member);
// An object's name, or "Component.field": the object that field of the first active component of
// that class refers to. nullptr when there is none.
GameObject* findSnapshotObject(Engine& engine, const std::string& name, bool activeOnly);
// Writes the snapshot as JSON; false (with a reason) when the file cannot be written.
bool writeSnapshot(Engine& engine, const std::string& path, const std::vector<std::string>& objects,
                   std::string& reason);

}  // namespace br
