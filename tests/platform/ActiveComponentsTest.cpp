// The component lists kept for every-frame lookups always match a fresh scan of the scene, whatever
// happened since the last look: objects and components added, objects deactivated, reactivated,
// moved under another parent or destroyed (before and after the frame's end removes them).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Render.h"

namespace {

TEST(ActiveComponents, AlwaysMatchAFreshScan) {
    br::EngineConfig cfg;
    cfg.logToStderr = false;
    br::Engine e(cfg);
    br::GameObject* a = e.createObject("A");
    br::GameObject* b = e.createObject("B");
    a->addComponent<br::Camera>();
    b->addComponent<br::Camera>();
    br::GameObject* c = nullptr;
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"start", [] {}},
        {"object with a camera added", [&] { (c = e.createObject("C"))->addComponent<br::Camera>(); }},
        {"second camera on an object", [&] { a->addComponent<br::Camera>(); }},
        {"object deactivated", [&] { b->setActive(false); }},
        {"object reactivated", [&] { b->setActive(true); }},
        {"moved under a deactivated parent",
         [&] {
             b->setActive(false);
             c->setParent(b, false);
         }},
        {"parent reactivated", [&] { b->setActive(true); }},
        {"destroy asked for (done at the frame's end)", [&] { e.destroy(c); }},
        {"frame over", [&] { e.frame(1.0 / 60.0); }},
        {"camera disabled (still listed)", [&] { a->getComponent<br::Camera>()->enabled = false; }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        // Twice: the first look may scan, the second reads what was kept.
        for (int look = 0; look < 2; ++look)
            EXPECT_EQ(e.activeComponents<br::Camera>(), e.findAllComponents<br::Camera>());
        EXPECT_EQ(e.activeComponents<br::MeshRenderer>(), e.findAllComponents<br::MeshRenderer>());
    }
    EXPECT_EQ(e.activeComponents<br::Camera>().size(), 3u);
}

}  // namespace
