/*
 * Turns engine colliders into Bullet child shapes held in one compound per body. add() picks a
 * primitive from the collider's type, or for a mesh collider from the JSON description on the
 * renderer of the same object, and bakes the scale into its dimensions. Roads and very large
 * static boxes and planes become triangle meshes instead. Bullet keeps plain pointers to all of
 * these, so children_ and meshes_ hold them for the compound's whole life. shift() and
 * boundsCentre() work on the children added so far.
 */
#include "platform/physics/ColliderShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Render.h"
#include "platform/content/mesh/RoadMesh.h"

namespace br::physics {

namespace {

// A missing key or an array of the wrong length gives the fallback, but a string among the three
// elements makes get<float> throw.
glm::vec3 jsonVec3(const nlohmann::json& j, const char* key, glm::vec3 fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 3) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}
float jsonFloat(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// The triangles of a road mesh: the carriageway at y = 0 and raised sidewalks beside it.
std::unique_ptr<btTriangleMesh> roadTriangles(const nlohmann::json& m, const glm::vec3& scale) {
    std::vector<glm::vec2> pts;
    if (auto it = m.find("points"); it != m.end() && it->is_array())
        for (auto& p : *it)
            if (p.is_array() && p.size() == 2) pts.push_back({p[0].get<float>(), p[1].get<float>()});
    // One point spans no segment. The null result makes add() refuse the collider.
    if (pts.size() < 2) return nullptr;
    const float width = jsonFloat(m, "width", 7.0f);
    const float sidewalk = jsonFloat(m, "sidewalk", 0.0f);
    const float curb = jsonFloat(m, "curbHeight", 0.15f);
    const bool closed = m.value("closed", false);
    MeshData data;
    mesh::addStrip(data, pts, closed, 0.0f, width, 0.0f);
    // Sidewalks start at the carriageway's edge: width 7 and sidewalk 2 put the centre line at
    // 4.5, covering 3.5 to 5.5.
    if (sidewalk > 0) {
        mesh::addStrip(data, pts, closed, -(width + sidewalk) * 0.5f, sidewalk, curb);
        mesh::addStrip(data, pts, closed, (width + sidewalk) * 0.5f, sidewalk, curb);
    }
    auto tri = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        auto v = [&](size_t k) { return toBt(data.vertices[data.indices[i + k]].position * scale); };
        tri->addTriangle(v(0), v(1), v(2), true);
    }
    return tri->getNumTriangles() > 0 ? std::move(tri) : nullptr;
}

// The closed surface of a box as triangles. Bullet's ray tests against convex shapes lose
// precision on very large ones (a ground slab of a kilometre misses by decimetres), while ray
// tests against triangles stay exact; static ground and walls that big are built this way.
std::unique_ptr<btTriangleMesh> boxTriangles(const glm::vec3& half) {
    auto tri = std::make_unique<btTriangleMesh>();
    btVector3 c[8];
    // The bits of i pick the signs of x, y and z, so corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        c[i] = btVector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    // Each row walks round its face's edge, so corners 0 and 2 of the row are a diagonal that
    // splits it into two triangles.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) {
        tri->addTriangle(c[f[0]], c[f[1]], c[f[2]], true);
        tri->addTriangle(c[f[0]], c[f[2]], c[f[3]], true);
    }
    return tri;
}
// Compared with half extents: a static box stays a primitive until one side exceeds 80 units.
constexpr float kLargeExtent = 40.0f;

}  // namespace

// False turns off the compound's bounding-box tree over its children.
CompoundShape::CompoundShape() : compound_(std::make_unique<btCompoundShape>(false)) {}

CompoundShape::~CompoundShape() {
    compound_.reset();  // children go after the compound that points at them
    children_.clear();
    // The triangle shapes read from these meshes without owning them, so the meshes go last.
    // Default member destruction would free them first.
    meshes_.clear();
}

bool CompoundShape::add(const Collider& collider, const glm::vec3& rawScale, const btTransform& pose,
                        bool forDynamicBody) {
    // Mirrored objects have negative scale, which would give negative half extents and radii.
    const glm::vec3 scale = glm::abs(rawScale);
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 offset = collider.center * scale;

    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const glm::vec3 half = glm::max(box->size * scale * 0.5f, glm::vec3(0.005f));
        // A triangle surface is hollow and cannot be simulated as a moving body, so dynamic bodies
        // and sensors keep the solid box at any size.
        if (!forDynamicBody && !collider.isTrigger && std::max({half.x, half.y, half.z}) > kLargeExtent) {
            auto tri = boxTriangles(half);
            shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
            meshes_.push_back(std::move(tri));
        } else {
            shape = std::make_unique<btBoxShape>(toBt(half));
        }
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
        // gives 1.5.
        const float s = std::max({scale.x, scale.y, scale.z});
        shape = std::make_unique<btSphereShape>(std::max(sphere->radius * s, 0.005f));
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const int axis = std::clamp(cap->direction, 0, 2);
        const float along = scale[axis];
        // The modulo picks the two axes across the capsule: for axis 1 they are 2 and 0.
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = std::max(cap->radius * across, 0.005f);
        // The collider's height includes the round caps, while Bullet wants only the part between
        // them: height 2 with radius 0.5 gives 1. A height below the diameter gives 0, which is a
        // sphere.
        const float h = std::max(cap->height * along - 2 * r, 0.0f);
        if (axis == 0)
            shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 1)
            shape = std::make_unique<btCapsuleShape>(r, h);
        else
            shape = std::make_unique<btCapsuleShapeZ>(r, h);
    } else if (dynamic_cast<const MeshCollider*>(&collider)) {
        auto* renderer = collider.gameObject().getComponent<MeshRenderer>();
        if (!renderer || !renderer->mesh.is_object()) return false;
        const nlohmann::json& m = renderer->mesh;
        const std::string kind = m.value("shape", "");
        // Mesh shapes ignore the collider's centre and sit at the mesh's own origin.
        offset = glm::vec3(0.0f);
        if (kind == "box" || kind == "roundedBox") {
            shape = std::make_unique<btBoxShape>(
                toBt(glm::max(jsonVec3(m, "size", glm::vec3(1)) * scale * 0.5f, glm::vec3(0.005f))));
        } else if (kind == "plane") {
            // A slab whose top face is the plane, so fast bodies do not tunnel through it.
            auto it = m.find("size");
            glm::vec2 size{10.0f};
            if (it != m.end() && it->is_array() && it->size() == 2)
                size = {(*it)[0].get<float>(), (*it)[1].get<float>()};
            // The slab is 0.5 thick whatever the vertical scale, so the fixed offset of -0.25
            // keeps its top at y = 0.
            const glm::vec3 half(size.x * scale.x * 0.5f, 0.25f, size.y * scale.z * 0.5f);
            offset = {0.0f, -0.25f, 0.0f};
            if (!forDynamicBody && std::max(half.x, half.z) > kLargeExtent) {
                auto tri = boxTriangles(half);
                shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
                meshes_.push_back(std::move(tri));
            } else {
                shape = std::make_unique<btBoxShape>(toBt(half));
            }
        } else if (kind == "cylinder") {
            const float r = jsonFloat(m, "radius", 0.5f) * std::max(scale.x, scale.z);
            const float h = jsonFloat(m, "height", 1.0f) * scale.y;
            shape = std::make_unique<btCylinderShape>(btVector3(r, h * 0.5f, r));
        } else if (kind == "sphere") {
            shape = std::make_unique<btSphereShape>(jsonFloat(m, "radius", 0.5f) *
                                                    std::max({scale.x, scale.y, scale.z}));
        } else if (kind == "capsule") {
            const float r = jsonFloat(m, "radius", 0.5f) * std::max(scale.x, scale.z);
            shape = std::make_unique<btCapsuleShape>(
                r, std::max(jsonFloat(m, "height", 2.0f) * scale.y - 2 * r, 0.0f));
        } else if (kind == "road") {
            if (forDynamicBody) return false;  // roads never move
            auto tri = roadTriangles(m, scale);
            if (!tri) return false;
            shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
            meshes_.push_back(std::move(tri));
        } else {
            return false;
        }
    } else {
        return false;
    }

    // The offset is applied inside the pose, so it turns with the collider's rotation.
    btTransform local = pose * btTransform(btQuaternion::getIdentity(), toBt(offset));
    compound_->addChildShape(local, shape.get());
    children_.push_back(std::move(shape));
    return true;
}

// Children keep their place in the world only if the body's origin moves the opposite way: a new
// centre at (0, 1, 0) needs a delta of (0, -1, 0).
void CompoundShape::shift(const btVector3& delta) {
    for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
        btTransform t = compound_->getChildTransform(i);
        t.setOrigin(t.getOrigin() + delta);
        // False puts off the bounds update, which then runs once after the loop instead of per
        // child.
        compound_->updateChildTransform(i, t, false);
    }
    compound_->recalculateLocalAabb();
}

// This is the middle of the bounding box, not weighted by volume, so a small far-off child pulls
// it as much as a big one. With no children it is the body's origin.
glm::vec3 CompoundShape::boundsCentre() const {
    if (compound_->getNumChildShapes() == 0) return glm::vec3(0.0f);
    btVector3 lo, hi;
    compound_->getAabb(btTransform::getIdentity(), lo, hi);
    return toGlm((lo + hi) * 0.5f);
}

}  // namespace br::physics
