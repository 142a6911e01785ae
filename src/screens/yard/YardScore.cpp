/*
 * Remembers where each tagged prop stood at start, then recounts the fallen ones every frame for
 * the label.
 */
#include "screens/yard/YardScore.h"

#include "platform/core/Engine.h"

void YardScore::start() {
    for (br::GameObject* o : br::engine().findAllWithTag("YardProp"))
        props_.push_back({o, o->transform().position()});
}

void YardScore::update() {
    int n = 0;
    for (Prop& p : props_) {
        if (!p.down) {
            if (br::GameObject* o = p.object.get()) {
                const br::Transform& t = o->transform();
                // Down means leaning more than about 46 degrees (cosine below 0.7) or moved over
                // 1.5; once set, the flag stays.
                p.down = t.up().y < 0.7f || glm::distance(t.position(), p.start) > 1.5f;
            }
        }
        n += p.down ? 1 : 0;
    }
    knocked = n;
    if (auto* l = label.get())
        l->text = "KNOCKED OVER  " + std::to_string(n) + " / " + std::to_string(props_.size());
}

BR_COMPONENT(YardScore) {
    c.field("label", &YardScore::label).field("knocked", &YardScore::knocked);
}
