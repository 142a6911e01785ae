// Meshes from recipes: closed solids with outward faces, the sizes the recipe asks for, roads as
// wide as they say, and fallbacks instead of failures.
#include <gtest/gtest.h>

#include <map>

#include "platform/content/mesh/MeshFactory.h"
#include "platform/content/mesh/RoadMesh.h"

namespace br {
namespace {

using nlohmann::json;

// For a closed solid around its centre, every face's normal points away from the inside and the
// signed volume is positive.
double signedVolume(const MeshData& m) {
    double v = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::dvec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                         c = m.vertices[m.indices[i + 2]].position;
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

bool windingMatchesNormals(const MeshData& m) {
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const auto& a = m.vertices[m.indices[i]];
        const auto& b = m.vertices[m.indices[i + 1]];
        const auto& c = m.vertices[m.indices[i + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) > 1e-8f && glm::dot(n, a.normal) <= 0) return false;
    }
    return true;
}

TEST(MeshBuilding, SolidsAreClosedOutwardAndSizedByTheirRecipe) {
    struct Case {
        json recipe;
        glm::vec3 extent;  // expected size of the bounds
        double volume;     // expected volume (0: not checked)
        double tolerance;  // relative
    };
    const Case cases[] = {
        {{{"shape", "box"}, {"size", {2, 3, 4}}}, {2, 3, 4}, 24, 1e-4},
        {{{"shape", "roundedBox"}, {"size", {2, 2, 2}}, {"radius", 0.3}}, {2, 2, 2}, 8, 0.06},
        {{{"shape", "cylinder"}, {"radius", 1}, {"height", 2}, {"segments", 32}}, {2, 2, 2}, 6.283, 0.02},
        {{{"shape", "sphere"}, {"radius", 1}, {"detail", 3}}, {2, 2, 2}, 4.18879, 0.03},
        {{{"shape", "capsule"}, {"radius", 0.5}, {"height", 3}}, {1, 3, 1}, 0, 0},
        {{{"shape", "cone"}, {"radius", 1}, {"height", 3}, {"segments", 48}}, {2, 3, 2}, 3.1416, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe.dump());
        std::string error;
        const MeshData m = buildMesh(c.recipe, error);
        EXPECT_TRUE(error.empty()) << error;
        ASSERT_GT(m.triangleCount(), 0u);
        const glm::vec3 size = m.boundsMax() - m.boundsMin();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.extent[k], c.extent[k] * 0.02 + 1e-4);
        EXPECT_TRUE(windingMatchesNormals(m));
        if (c.volume > 0)
            EXPECT_NEAR(signedVolume(m), c.volume, c.volume * c.tolerance);
        else
            EXPECT_GT(signedVolume(m), 0);
        // Centred on the origin.
        const glm::vec3 mid = (m.boundsMax() + m.boundsMin()) * 0.5f;
        EXPECT_NEAR(glm::length(mid), 0, 1e-3);
    }
}

TEST(MeshBuilding, PropsStandOnTheGroundAtTheirRealSize) {
    struct Case {
        json recipe;
        float height;
    };
    const Case cases[] = {{{{"shape", "person"}}, 1.75f},
                          {{{"shape", "person"}, {"height", 1.2}}, 1.2f},
                          {{{"shape", "car"}}, 1.5f},
                          {{{"shape", "bus"}}, 3.1f},
                          {{{"shape", "tree"}, {"height", 6}}, 6.0f},
                          {{{"shape", "tree"}, {"height", 6}, {"style", "pine"}}, 6.0f},
                          {{{"shape", "streetLight"}, {"height", 5}}, 5.0f},
                          {{{"shape", "trafficCone"}}, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe.dump());
        std::string error;
        const MeshData m = buildMesh(c.recipe, error);
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_NEAR(m.boundsMin().y, 0.0f, 0.02f);
        EXPECT_NEAR(m.boundsMax().y, c.height, c.height * 0.1f);
        EXPECT_TRUE(windingMatchesNormals(m));
    }
    // The bus is 12 m along z and its doors are on its right (+x) side: the kerb side.
    std::string error;
    const MeshData bus = buildMesh({{"shape", "bus"}}, error);
    EXPECT_NEAR(bus.boundsMax().z - bus.boundsMin().z, 12.0f, 0.3f);
    size_t right = 0, left = 0;
    for (const auto& v : bus.vertices) {
        if (v.position.y < 1.0f || v.colour.w != paint::kFixed) continue;  // above the wheels
        if (v.position.x > 1.29f) ++right;
        if (v.position.x < -1.29f) ++left;
    }
    EXPECT_GT(right, left);
}

// The far versions of houses and lamps cost fewer triangles but keep the outline (the culling uses
// the near version's bounds) and the glowing parts (lit windows, the lamp) that show at night.
TEST(MeshBuilding, FarVersionsAreCheaperWithTheSameOutlineAndGlow) {
    const nlohmann::json recipes[] = {
        {{"shape", "house"}, {"size", {12, 18, 9}}, {"floors", 6}, {"lit", true}, {"roof", "flat"}},
        {{"shape", "house"}, {"size", {8, 6, 8}}},
        {{"shape", "streetLight"}, {"height", 7}},
    };
    auto glowing = [](const MeshData& m) {
        size_t n = 0;
        for (const auto& v : m.vertices) n += v.colour.w == paint::kGlow;
        return n;
    };
    for (const auto& near : recipes) {
        SCOPED_TRACE(near.dump());
        nlohmann::json farRecipe = near;
        farRecipe["detail"] = "low";
        std::string error;
        const MeshData a = buildMesh(near, error), b = buildMesh(farRecipe, error);
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_LT(b.triangleCount(), a.triangleCount());
        EXPECT_LT(glm::length(b.boundsMin() - a.boundsMin()), 0.05f);
        EXPECT_LT(glm::length(b.boundsMax() - a.boundsMax()), 0.05f);
        EXPECT_EQ(glowing(b) > 0, glowing(a) > 0);
        EXPECT_TRUE(windingMatchesNormals(b));
    }
}

TEST(MeshBuilding, RoadsAreFlatStripsOfTheirWidth) {
    mesh::RoadSpec spec;
    spec.points = {{0, 0}, {0, 50}, {50, 100}};
    spec.width = 7;
    spec.centerLine = "none";
    spec.edgeLines = false;
    const MeshData m = mesh::road(spec);
    ASSERT_EQ(m.triangleCount(), 4u);  // two segments
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(v.position.y, 0.0f, 1e-6);
        EXPECT_NEAR(v.normal.y, 1.0f, 1e-6);  // facing up
    }
    // Across the first segment the strip is exactly 7 m wide, centred on x = 0.
    EXPECT_NEAR(m.vertices[0].position.x, -3.5f, 1e-4);
    EXPECT_NEAR(m.vertices[1].position.x, 3.5f, 1e-4);
    EXPECT_TRUE(windingMatchesNormals(m));
    // The corner is mitred: its outer vertex lies beyond the half width, but never past 2.5 times it.
    for (const auto& v : m.vertices) {
        const glm::vec2 p{v.position.x, v.position.z};
        float d = 1e9f;
        for (size_t i = 0; i + 1 < spec.points.size(); ++i) {
            const glm::vec2 a = spec.points[i], b = spec.points[i + 1];
            const float t = glm::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
            d = std::min(d, glm::length(p - (a + (b - a) * t)));
        }
        EXPECT_GE(d, 3.5f - 1e-3f);
        EXPECT_LE(d, 3.5f * 2.5f);
    }
}

TEST(MeshBuilding, RoadMarkingsSitJustAboveTheAsphalt) {
    std::string error;
    const MeshData m =
        buildMesh({{"shape", "road"}, {"points", {{0, 0}, {0, 80}}}, {"width", 7}, {"sidewalk", 2}}, error);
    EXPECT_TRUE(error.empty());
    size_t markings = 0, curbs = 0;
    for (const auto& v : m.vertices) {
        if (v.colour.w == 0 && v.position.y > 0.005f && v.position.y < 0.05f) ++markings;
        if (v.position.y > 0.1f) ++curbs;
    }
    EXPECT_GT(markings, 40u);  // ten dashes and two edge lines
    EXPECT_GT(curbs, 0u);
    EXPECT_NEAR(m.boundsMax().x - m.boundsMin().x, 11.0f, 1e-3);  // road plus two sidewalks
}

TEST(MeshBuilding, BadRecipesGiveABoxAndSayWhy) {
    for (const json& bad : {json(nullptr), json("box"), json{{"shape", "teapot"}}, json{{"shape", 3}},
                            json{{"shape", "road"}, {"points", {{0, 0}}}}, json{{"shape", "group"}}}) {
        std::string error;
        const MeshData m = buildMesh(bad, error);
        EXPECT_FALSE(error.empty()) << bad.dump();
        EXPECT_GT(m.triangleCount(), 0u);
    }
    // Nonsense numbers are clamped, not trusted.
    std::string error;
    const MeshData m = buildMesh({{"shape", "cylinder"}, {"radius", -1}, {"segments", 100000}}, error);
    EXPECT_LE(m.triangleCount(), 64u * 4u);
}

TEST(MeshBuilding, GroupsPlacePartsAndKeepPartColours) {
    std::string error;
    const MeshData m = buildMesh(
        {{"shape", "group"},
         {"parts",
          {{{"shape", "box"}, {"size", {1, 1, 1}}, {"position", {0, 0.5, 0}}},
           {{"shape", "box"}, {"size", {1, 1, 1}}, {"position", {3, 0.5, 0}}, {"color", "#FF0000"}}}}},
        error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_NEAR(m.boundsMax().x, 3.5f, 1e-4);
    EXPECT_NEAR(m.boundsMin().y, 0.0f, 1e-4);
    std::map<float, int> modes;
    for (const auto& v : m.vertices) ++modes[v.colour.w];
    EXPECT_EQ(modes[paint::kTinted], 24);
    EXPECT_EQ(modes[paint::kFixed], 24);
}

}  // namespace
}  // namespace br
