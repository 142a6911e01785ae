#include "controls/newsmoothfollow.h"

#include "platform/Registry.h"

BR_COMPONENT(newsmoothfollow) {
    c.shared("myScript", &newsmoothfollow::myScript)
        .shared("selectedtruck", &newsmoothfollow::selectedtruck)
        .shared("startTime", &newsmoothfollow::startTime)
        .shared("restSeconds", &newsmoothfollow::restSeconds)
        .shared("roundedRestSeconds", &newsmoothfollow::roundedRestSeconds)
        .shared("displayMinutes", &newsmoothfollow::displayMinutes)
        .shared("displaySeconds", &newsmoothfollow::displaySeconds);
}
