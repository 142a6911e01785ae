/*
 * Turns scene colliders into Bullet shapes gathered in one compound. Each add() picks a shape by
 * collider type, scales it and hangs it in the compound at the given pose; a mesh collider takes
 * its shape from the JSON recipe of the renderer on its object. Recipe readers throw on a bad
 * value, and add() catches that and returns false with the compound unchanged. Bullet keeps only
 * raw pointers, so the class also owns the child shapes and their triangle meshes.
 */
#include "platform/physics/ColliderShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/content/mesh/RoadMesh.h"
#include "platform/core/GameObject.h"
#include "platform/core/OutsideInput.h"
#include "platform/render/Render.h"

namespace br::physics {

namespace {

// A mesh collider's recipe is scene data a modder may get wrong: every value is checked for type and
// range, and a bad one is a RecipeError that leaves the object without that collider, with one log line.
struct RecipeError {
    std::string what;
};

// Bounds the recipe value itself; the object's scale is multiplied in afterwards and is not
// checked against it.
constexpr float kMaxSize = 1e5f;         // metres: larger than any town
constexpr size_t kMaxRoadPoints = 4096;  // the longest road of the levels has about a hundred

// The range is tested on the double, before narrowing, so 1e300 is refused instead of overflowing
// the float. Zero is refused too; keys that may be 0 go through jsonLength.
float sizeOf(const nlohmann::json& v, const char* what) {
    if (!v.is_number()) throw RecipeError{std::string(what) + " must be a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d) || d <= 0 || d > kMaxSize)
        throw RecipeError{std::string(what) + " must be above 0 and at most 100000"};
    return static_cast<float>(d);
}
float coordinateOf(const nlohmann::json& v, const char* what) {
    if (!v.is_number() || !br::finiteIn(v.get<double>(), -kMaxSize, kMaxSize))
        throw RecipeError{std::string(what) + " must be numbers within 100000"};
    return v.get<float>();
}
// The pointer leads into `j` and lasts only as long as that value stays unchanged. A key present
// with a JSON null is not missing: it gets past the fallbacks and fails the callers' type checks.
const nlohmann::json* member(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
// The fallback stands in for a missing key only and is not range checked. An array of the wrong
// length is an error, never padded.
template <int N>
glm::vec<N, float> sizes(const nlohmann::json& j, const char* key, glm::vec<N, float> fallback) {
    const nlohmann::json* v = member(j, key);
    if (!v) return fallback;
    if (!v->is_array() || v->size() != N)
        throw RecipeError{std::string(key) + (N == 3 ? " is [x, y, z]" : " is [x, z]")};
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = sizeOf((*v)[static_cast<size_t>(i)], key);
    return out;
}
float jsonFloat(const nlohmann::json& j, const char* key, float fallback) {
    const nlohmann::json* v = member(j, key);
    return v ? sizeOf(*v, key) : fallback;
}
float jsonLength(const nlohmann::json& j, const char* key, float fallback) {  // 0 allowed
    const nlohmann::json* v = member(j, key);
    // Zero has to be taken before sizeOf, which rejects it; negative numbers still end up there
    // and throw.
    if (v && v->is_number() && v->get<double>() == 0) return 0.0f;
    return v ? sizeOf(*v, key) : fallback;
}
bool jsonFlag(const nlohmann::json& j, const char* key, bool fallback) {
    const nlohmann::json* v = member(j, key);
    if (!v) return fallback;
    if (!v->is_boolean()) throw RecipeError{std::string(key) + " must be true or false"};
    return v->get<bool>();
}

// The triangles of a road mesh: the carriageway at y = 0 and raised sidewalks beside it.
std::unique_ptr<btTriangleMesh> roadTriangles(const nlohmann::json& m, const glm::vec3& scale) {
    std::vector<glm::vec2> pts;
    const nlohmann::json* points = member(m, "points");
    if (!points || !points->is_array()) throw RecipeError{"a road needs \"points\": [[x, z], ...]"};
    // Checked before the loop, so an oversized list is refused before any point is converted.
    if (points->size() > kMaxRoadPoints)
        throw RecipeError{"a road has at most " + std::to_string(kMaxRoadPoints) + " points"};
    for (auto& p : *points) {
        if (!p.is_array() || p.size() != 2) throw RecipeError{"road points are [x, z] pairs"};
        pts.push_back({coordinateOf(p[0], "road points"), coordinateOf(p[1], "road points")});
    }
    if (pts.size() < 2) throw RecipeError{"a road needs at least two points"};
    const float width = jsonFloat(m, "width", 7.0f);
    const float sidewalk = jsonLength(m, "sidewalk", 0.0f);
    const float curb = jsonLength(m, "curbHeight", 0.15f);
    const bool closed = jsonFlag(m, "closed", false);
    MeshData data;
    mesh::addStrip(data, pts, closed, 0.0f, width, 0.0f);
    // The offset puts each sidewalk's inner edge on the carriageway's edge: width 7 and sidewalk 2
    // give a centre at 4.5 and a strip from 3.5 to 5.5.
    if (sidewalk > 0) {
        mesh::addStrip(data, pts, closed, -(width + sidewalk) * 0.5f, sidewalk, curb);
        mesh::addStrip(data, pts, closed, (width + sidewalk) * 0.5f, sidewalk, curb);
    }
    auto tri = std::make_unique<btTriangleMesh>();
    // Written as i + 2 < size because size() - 2 would wrap round on an empty index list; an
    // incomplete last triple is left out.
    for (size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        auto v = [&](size_t k) { return toBt(data.vertices[data.indices[i + k]].position * scale); };
        // The last argument merges equal vertices. Bullet searches the stored ones for each new
        // vertex, so build time grows faster than road length.
        tri->addTriangle(v(0), v(1), v(2), true);
    }
    // Null tells the caller to build no shape, since a triangle tree needs at least one triangle.
    return tri->getNumTriangles() > 0 ? std::move(tri) : nullptr;
}

// The closed surface of a box as triangles. Bullet's ray tests against convex shapes lose
// precision on very large ones (a ground slab of a kilometre misses by decimetres), while ray
// tests against triangles stay exact; static ground and walls that big are built this way.
std::unique_ptr<btTriangleMesh> boxTriangles(const glm::vec3& half) {
    auto tri = std::make_unique<btTriangleMesh>();
    btVector3 c[8];
    // The bits of the index choose the sign on each axis: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        c[i] = btVector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    // Corners are listed in order round each face, so the diagonal from the first to the third
    // splits it into two triangles.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) {
        tri->addTriangle(c[f[0]], c[f[1]], c[f[2]], true);
        tri->addTriangle(c[f[0]], c[f[2]], c[f[3]], true);
    }
    return tri;
}
// Compared with half extents in metres: a 100 m slab (half 50) becomes triangles, one of exactly
// 80 m stays a box.
constexpr float kLargeExtent = 40.0f;

// The shape of a mesh collider from its renderer's recipe (none for a kind it does not collide as);
// a triangle mesh it builds goes to `meshes`, which must outlive the shape.
std::unique_ptr<btCollisionShape> meshShapeOf(const nlohmann::json& m, const glm::vec3& scale,
                                              bool forDynamicBody, glm::vec3& offset,
                                              std::vector<std::unique_ptr<btTriangleMesh>>& meshes) {
    const nlohmann::json* kindJson = member(m, "shape");
    if (kindJson && !kindJson->is_string()) throw RecipeError{"shape must be a text"};
    const std::string kind = kindJson ? kindJson->get<std::string>() : "";
    if (kind == "box" || kind == "roundedBox")
        return std::make_unique<btBoxShape>(
            toBt(glm::max(sizes<3>(m, "size", glm::vec3(1)) * scale * 0.5f, glm::vec3(0.005f))));
    if (kind == "plane") {
        // A slab whose top face is the plane, so fast bodies do not tunnel through it.
        const glm::vec2 size = sizes<2>(m, "size", glm::vec2(10.0f));
        const glm::vec3 half(size.x * scale.x * 0.5f, 0.25f, size.y * scale.z * 0.5f);
        // Lowers the slab by half its fixed thickness of 0.5, so it fills y from -0.5 to 0
        // whatever the y scale.
        offset = {0.0f, -0.25f, 0.0f};
        if (!forDynamicBody && std::max(half.x, half.z) > kLargeExtent) {
            auto tri = boxTriangles(half);
            auto shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
            // The shape holds a raw pointer to the mesh; moving the unique_ptr leaves the mesh at
            // the same address.
            meshes.push_back(std::move(tri));
            return shape;
        }
        return std::make_unique<btBoxShape>(toBt(half));
    }
    if (kind == "cylinder") {
        // The larger of the two sideways scales keeps the section round: radius 0.5 at scale x 2,
        // z 3 gives 1.5.
        const float r = jsonFloat(m, "radius", 0.5f) * std::max(scale.x, scale.z);
        const float h = jsonFloat(m, "height", 1.0f) * scale.y;
        return std::make_unique<btCylinderShape>(btVector3(r, h * 0.5f, r));
    }
    if (kind == "sphere")
        return std::make_unique<btSphereShape>(jsonFloat(m, "radius", 0.5f) *
                                               std::max({scale.x, scale.y, scale.z}));
    if (kind == "capsule") {
        const float r = jsonFloat(m, "radius", 0.5f) * std::max(scale.x, scale.z);
        return std::make_unique<btCapsuleShape>(
            r, std::max(jsonFloat(m, "height", 2.0f) * scale.y - 2 * r, 0.0f));
    }
    if (kind == "road") {
        if (forDynamicBody) return nullptr;  // roads never move
        auto tri = roadTriangles(m, scale);
        if (!tri) return nullptr;
        auto shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
        meshes.push_back(std::move(tri));
        return shape;
    }
    return nullptr;
}

}  // namespace

// False turns off Bullet's tree over the children, so they are tested one after another; cost
// grows with their number.
CompoundShape::CompoundShape() : compound_(std::make_unique<btCompoundShape>(false)) {}

CompoundShape::~CompoundShape() {
    compound_.reset();  // children go after the compound that points at them
    children_.clear();
    // Last, because the triangle shapes among the children read these meshes through raw pointers.
    meshes_.clear();
}

// `pose` places the collider in the compound's frame. False means nothing was added, so the caller
// can carry on with the next collider.
bool CompoundShape::add(const Collider& collider, const glm::vec3& rawScale, const btTransform& pose,
                        bool forDynamicBody) {
    // Extents and radii must be positive, so a mirrored scale of -2 sizes the shape like 2.
    const glm::vec3 scale = glm::abs(rawScale);
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 offset = collider.center * scale;

    if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const glm::vec3 half = glm::max(box->size * scale * 0.5f, glm::vec3(0.005f));
        // Triangles are for static bodies only. Triggers stay solid boxes because a triangle
        // surface is hollow: an object wholly inside would touch nothing.
        if (!forDynamicBody && !collider.isTrigger && std::max({half.x, half.y, half.z}) > kLargeExtent) {
            auto tri = boxTriangles(half);
            shape = std::make_unique<btBvhTriangleMeshShape>(tri.get(), true);
            meshes_.push_back(std::move(tri));
        } else {
            shape = std::make_unique<btBoxShape>(toBt(half));
        }
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        const float s = std::max({scale.x, scale.y, scale.z});
        shape = std::make_unique<btSphereShape>(std::max(sphere->radius * s, 0.005f));
    } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&collider)) {
        // Clamped because it indexes the scale below; a direction of 5 counts as 2, the z axis.
        const int axis = std::clamp(cap->direction, 0, 2);
        const float along = scale[axis];
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = std::max(cap->radius * across, 0.005f);
        // Bullet's capsule height runs between the centres of the end spheres, without the caps:
        // height 2 and radius 0.5 give 1. A capsule shorter than its own diameter becomes a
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
        // The collider's own centre does not apply to mesh shapes; meshShapeOf sets an offset only
        // for a plane.
        offset = glm::vec3(0.0f);
        try {
            shape = meshShapeOf(renderer->mesh, scale, forDynamicBody, offset, meshes_);
        } catch (const RecipeError& e) {
            log("no mesh collider for " + collider.gameObject().path() + ": " + e.what);
            return false;
        }
        // Reached without a log line for a kind that has no collision shape, or a road on a
        // dynamic body.
        if (!shape) return false;
    } else {
        return false;
    }

    // The offset is already scaled and goes on the right, so the pose rotates it along with the
    // collider.
    btTransform local = pose * btTransform(btQuaternion::getIdentity(), toBt(offset));
    compound_->addChildShape(local, shape.get());
    children_.push_back(std::move(shape));
    return true;
}

// Bullet takes the shape's origin as the body's centre of mass: a shift by (0, -1, 0) makes the
// point that was at y = 1 the new centre. The body's pose must move the opposite way for the
// shapes to stay put in the world.
void CompoundShape::shift(const btVector3& delta) {
    for (int i = 0; i < compound_->getNumChildShapes(); ++i) {
        btTransform t = compound_->getChildTransform(i);
        t.setOrigin(t.getOrigin() + delta);
        // False puts off the bounds update, which then runs once after the loop; without it
        // boundsCentre() would still see the old bounds.
        compound_->updateChildTransform(i, t, false);
    }
    compound_->recalculateLocalAabb();
}

// The middle of the bounding box, not weighted by volume: children spanning x from 0 to 2 and 2 to
// 6 give 3.
glm::vec3 CompoundShape::boundsCentre() const {
    if (compound_->getNumChildShapes() == 0) return glm::vec3(0.0f);
    btVector3 lo, hi;
    compound_->getAabb(btTransform::getIdentity(), lo, hi);
    return toGlm((lo + hi) * 0.5f);
}

}  // namespace br::physics
