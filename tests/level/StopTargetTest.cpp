// The stops of every shipped level as a player meets them: the stop to serve next, and only that
// one, shows its marker over the middle of its parking box, high enough to be seen over the roof
// of a bus that covers the box, and its stop sign on the kerb beside the box; the HUD's next-stop
// indicator points at that box, moves on stop by stop, and goes once the last stop is served.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/NextStopIndicator.h"
#include "controls/helpnew.h"
#include "level/LevelTestSupport.h"
#include "level/ParkingTrigger.h"
#include "level/StopMarker.h"
#include "platform/content/mesh/MeshFactory.h"
#include "state/Catalog.h"

namespace {

std::vector<br::GameObject*> activeNamed(br::GameObject& root, const std::string& prefix) {
    std::vector<br::GameObject*> out;
    std::vector<br::GameObject*> todo{&root};
    while (!todo.empty()) {
        br::GameObject* o = todo.back();
        todo.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->name.rfind(prefix, 0) == 0) out.push_back(o);
        for (auto& c : o->children()) todo.push_back(c.get());
    }
    return out;
}

// The lowest and highest world height of what an object and its children draw, metres.
glm::vec2 drawnHeights(br::GameObject& o) {
    glm::vec2 h{1e9f, -1e9f};
    std::vector<br::MeshRenderer*> renderers;
    o.getComponentsInChildren<br::MeshRenderer>(renderers, true);
    for (br::MeshRenderer* r : renderers) {
        std::string error;
        const br::MeshData mesh = br::buildMesh(r->mesh, error);
        for (const br::MeshVertex& v : mesh.vertices) {
            const float y = r->gameObject().transform().transformPoint(v.position).y;
            h = {std::min(h.x, y), std::max(h.y, y)};
        }
    }
    return h;
}

TEST(StopTargetTest, OnlyTheNextStopIsMarkedAndTheIndicatorFollowsTheStopsInEveryLevel) {
    for (int level = 1; level <= catalog::levels(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        br::Registry::instance().resetShared();
        br::EngineConfig cfg;
        cfg.logToStderr = false;
        br::Engine engine(cfg);
        engine.prefs().setInt("CurrentLevel", level);
        ASSERT_TRUE(engine.loadSceneNow("MainLevel"));
        brtest::frames(engine, 3);
        if (helpnew::closeShownPage()) brtest::frames(engine, 1);
        br::GameObject* root = engine.find("Level" + std::to_string(level));
        JControlledCar* bus = JControlledCar::mee.get();
        LevelsActivate* layout = LevelsActivate::instance.get();
        auto* indicator = engine.findComponent<NextStopIndicator>();
        ASSERT_TRUE(root && bus && layout && indicator);
        const float roof = drawnHeights(bus->gameObject()).y;
        EXPECT_GT(roof, 2.5f);
        const int stops = LevelCharController::NumberOfBusStops[static_cast<size_t>(level - 1)];

        for (int next = 1; next <= stops + 1; ++next) {
            SCOPED_TRACE("stops served " + std::to_string(next - 1));
            const auto markers = activeNamed(*root, "StopMarker");
            const auto posts = activeNamed(*root, "StopPost");
            if (next > stops) {
                EXPECT_TRUE(markers.empty()) << "a marker is left after the last stop";
                EXPECT_TRUE(posts.empty());
                EXPECT_EQ(NextStopIndicator::nextStopBox(), nullptr);
                EXPECT_FALSE(indicator->body.get()->activeInHierarchy());
                break;
            }
            ASSERT_EQ(markers.size(), 1u);
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(markers[0]->name, "StopMarker" + std::to_string(next));
            auto* zone = layout->triggerSet(next)->getComponentInChildren<ParkingTrigger>();
            ASSERT_NE(zone, nullptr);
            const br::Transform& box = zone->gameObject().transform();
            // The marker floats over the middle of the box, clear of the roof all through its bob
            // (the bus stands on the road wherever it is, so its roof stands as high over the box).
            const glm::vec3 m = markers[0]->transform().position();
            const glm::vec3 c = box.position();
            EXPECT_LT(glm::distance(glm::vec2(m.x, m.z), glm::vec2(c.x, c.z)), 0.05f);
            if (next == 1) {
                float lowest = 1e9f;
                const float bob = markers[0]->getComponent<StopMarker>()->bobSeconds;
                for (float t = 0; t < bob; t += 0.1f) {
                    lowest = std::min(lowest, drawnHeights(*markers[0]).x);
                    brtest::frames(engine, 6);
                }
                EXPECT_GT(lowest - c.y, roof - bus->transform().position().y + 0.3f)
                    << "the marker sinks into the roof of a bus on the box";
            }
            // The sign stands on the kerb side, beside the box and within its length.
            const glm::vec3 p = box.inverseTransformPoint(posts[0]->transform().position());
            const glm::vec3 size = zone->gameObject().getComponent<br::BoxCollider>()->size;
            EXPECT_GT(p.x, size.x / 2);
            EXPECT_LT(p.x, size.x / 2 + 1.0f);
            EXPECT_LT(std::abs(p.z), size.z / 2);
            // The indicator points at this box.
            EXPECT_EQ(indicator->target.get(), &zone->gameObject());
            EXPECT_TRUE(indicator->body.get()->activeInHierarchy());
            EXPECT_EQ(indicator->stopName.get()->text, "STOP " + std::to_string(next));

            bus->BreakButtonFun();  // the stop is reached: its set goes, the next one shows
            bus->StopMove1();       // and the bus is released
            brtest::frames(engine, 2);
        }
    }
}

}  // namespace
