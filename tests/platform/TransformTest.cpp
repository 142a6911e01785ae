// World transforms are kept between calls; whatever is written to the local values of an object or
// of anything above it, and wherever the object is moved in the tree, the world values read next
// are exactly those computed from scratch.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/MathUtil.h"
#include "support/TestAssets.h"

namespace {

// The world values from the local ones alone, without any kept state.
glm::mat4 worldFromScratch(const br::Transform& t) {
    // Read from the right: a point is scaled, then turned, then moved. The results are compared
    // bit by bit, so regrouping these products could fail the tests through rounding alone.
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                        glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    // The recursion ends at a root, whose world matrix is its local one.
    return t.parent() ? worldFromScratch(*t.parent()) * m : m;
}
// The local position is sent through the parent's matrix as a point, with 1 as the fourth
// component so that the parent's translation counts. A root's position is returned untouched, with
// no arithmetic that could round it.
glm::vec3 positionFromScratch(const br::Transform& t) {
    return t.parent() ? glm::vec3(worldFromScratch(*t.parent()) * glm::vec4(t.localPosition(), 1.0f))
                      : t.localPosition();
}
// Scale takes no part: the world rotation is the product of the local rotations with the topmost
// ancestor on the left.
glm::quat rotationFromScratch(const br::Transform& t) {
    return t.parent() ? rotationFromScratch(*t.parent()) * t.localRotation() : t.localRotation();
}

template <class T>
bool sameBits(const T& a, const T& b) {
    // Unlike ==, this tells 0.0 from -0.0 and accepts no rounding difference. It suits types
    // without padding, such as the float vectors, quaternions and matrices compared here.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

TEST(TransformTest, WorldValuesFollowEveryWriteUpTheChainExactly) {
    brtest::TestAssets assets;
    auto e = assets.engine();
    br::GameObject* root = e->createObject("Root");
    br::GameObject* mid = e->createObject("Mid", root);
    br::GameObject* leaf = e->createObject("Leaf", mid);
    br::GameObject* other = e->createObject("Other");
    root->transform().setLocalPosition({1, 2, 3});
    mid->transform().setLocalRotation(br::eulerToQuat({0, 30, 0}));
    leaf->transform().setLocalPosition({0, 0, 4});
    other->transform().setLocalPosition({-5, 0, 0});

    struct Case {
        std::string what;
        std::function<void()> write;
    };
    const std::vector<Case> cases = {
        {"nothing written", [] {}},
        {"the root moved",
         [&] {
             root->transform().setLocalPosition({7, 0, -2});
         }},
        {"the middle turned",
         [&] {
             mid->transform().setLocalRotation(br::eulerToQuat({10, 45, 5}));
         }},
        {"the root scaled",
         [&] {
             root->transform().setLocalScale({2, 1, 0.5f});
         }},
        {"the leaf itself moved",
         [&] {
             leaf->transform().setLocalPosition({1, 1, 1});
         }},
        {"a value written back unchanged",
         [&] { mid->transform().setLocalPosition(mid->transform().localPosition()); }},
        {"zero written as minus zero",
         [&] {
             glm::vec3 p = root->transform().localPosition();
             p.y = -0.0f;
             root->transform().setLocalPosition(p);
         }},
        {"through the setters",
         [&] {
             mid->transform().setPosition({3, 3, 3});
         }},
        {"moved under another parent", [&] { mid->setParent(other, false); }},
        {"the new parent moved",
         [&] {
             other->transform().setLocalRotation(br::eulerToQuat({0, -90, 0}));
         }},
        {"back to the root, keeping the pose", [&] { mid->setParent(root, true); }},
        {"made a root", [&] { leaf->setParent(nullptr, false); }},
    };
    const glm::quat turn = br::eulerToQuat({20, -35, 10});
    for (const Case& c : cases) {
        // Read first so that something is kept (matrices, the inverse rotation a child's rotation
        // is set through), then write, then read again.
        (void)leaf->transform().position();
        for (br::GameObject* o : {root, mid, leaf}) (void)o->transform().localToWorld();
        leaf->transform().setRotation(turn);
        c.write();
        for (br::GameObject* o : {root, mid, leaf}) {
            const br::Transform& t = o->transform();
            const glm::mat4 want = worldFromScratch(t);
            EXPECT_TRUE(sameBits(t.localToWorld(), want)) << c.what << ": " << o->name;
            EXPECT_TRUE(sameBits(t.position(), positionFromScratch(t))) << c.what << ": " << o->name;
            EXPECT_TRUE(sameBits(t.rotation(), rotationFromScratch(t))) << c.what << ": " << o->name;
            EXPECT_TRUE(sameBits(t.worldToLocal(), glm::inverse(want))) << c.what << ": " << o->name;
        }
        if (const br::Transform* p = leaf->transform().parent()) {
            leaf->transform().setRotation(turn);
            EXPECT_TRUE(sameBits(leaf->transform().localRotation(),
                                 glm::normalize(glm::inverse(rotationFromScratch(*p)) * turn)))
                << c.what << ": a rotation set through the parent";
        }
    }
}

// What keeps a value derived from an object's world pose (the physics places its static colliders
// by it) asks the world version: it must change exactly when the world values may have changed.
TEST(TransformTest, WorldVersionChangesOnlyWithTheWorldPose) {
    brtest::TestAssets assets;
    auto e = assets.engine();
    br::GameObject* root = e->createObject("Root");
    br::GameObject* mid = e->createObject("Mid", root);
    br::GameObject* leaf = e->createObject("Leaf", mid);
    br::GameObject* sibling = e->createObject("Sibling", root);
    br::GameObject* other = e->createObject("Other");
    root->transform().setLocalPosition({1, 2, 3});

    struct Case {
        std::string what;
        std::function<void()> write;
        // Whether Leaf's version must differ after the write; false demands that it stays the
        // same.
        bool changes;
    };
    const std::vector<Case> cases = {
        {"nothing written", [] {}, false},
        {"the same values written again",
         [&] {
             // All three setters are called with the current values, so a setter that marks a
             // change without comparing fails here.
             br::Transform& t = mid->transform();
             t.setLocalPosition(t.localPosition());
             t.setLocalRotation(t.localRotation());
             t.setLocalScale(t.localScale());
         },
         false},
        {"a sibling moved",
         [&] {
             // Sibling shares Root with Leaf but is not above it, so its move must not reach
             // Leaf's version.
             sibling->transform().setLocalPosition({4, 0, 0});
         },
         false},
        {"an unrelated root turned",
         [&] {
             other->transform().setLocalEulerAngles({0, 20, 0});
         },
         false},
        {"the leaf moved",
         [&] {
             leaf->transform().setLocalPosition({0, 0, 1});
         },
         true},
        {"the root scaled",
         [&] {
             // Root is two levels above Leaf, so the change has to be seen through Mid, which is
             // not written itself.
             root->transform().setLocalScale({2, 2, 2});
         },
         true},
        {"zero written as minus zero",
         [&] {
             glm::vec3 p = mid->transform().localPosition();
             // The two zeros are equal under ==, yet this counts as a change, so the setter's
             // comparison has to look at the bits.
             p.x = -0.0f;
             mid->transform().setLocalPosition(p);
         },
         true},
        {"moved under another parent", [&] { mid->setParent(other, false); }, true},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, because earlier cases have already moved the version on.
        const uint64_t before = leaf->transform().worldVersion();
        c.write();
        // Only a difference is asked for; nothing here relies on the version growing or on the
        // size of the step.
        EXPECT_EQ(leaf->transform().worldVersion() != before, c.changes) << c.what;
        // Two reads with no write between them must agree, so asking for the version may not
        // change it.
        EXPECT_EQ(leaf->transform().worldVersion(), leaf->transform().worldVersion()) << c.what;
    }
}

// Euler angles to a quaternion: an angle of +0 is passed over without its sine and cosine, which
// must leave every result as the full composition of three axis turns gives it, to the bit.
TEST(EulerToQuat, SameBitsAsTheFullCompositionOfThreeTurns) {
    auto full = [](const glm::vec3& d) {
        const glm::vec3 r = glm::radians(d);
        return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                              glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                              glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
    };
    const glm::vec3 cases[] = {{0, 0, 0},        {-0.0f, 0, 0},    {0, -0.0f, -0.0f}, {37.5f, 0, 0},
                               {0, 90, 0},       {0, 0, 180},      {-12, 0, -0.0f},   {1e-30f, 0, 0},
                               {720.25f, 45, 0}, {-0.0f, 181, 33}, {89.9f, -0.0f, 12}};
    for (const glm::vec3& d : cases) {
        const glm::quat got = br::eulerToQuat(d), want = full(d);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << d.x << ", " << d.y << ", " << d.z;
    }
}
