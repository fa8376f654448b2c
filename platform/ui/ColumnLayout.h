#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Registry.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// A column (or row) of controls that closes up: the places are where the scene puts the listed
// items, in the listed order, and the items switched on take the first places, so one switched
// off (the menu's resume button before there is a game to resume, an item the player has not
// found yet) leaves no gap. The places keep
// the scene's anchors, pivots and offsets, so the column sits wherever the scene puts it, on any
// screen; only which item stands in which place changes. Laid out late in every frame, so an item
// shown or hidden by any behaviour's update is in its place before the frame is drawn and before
// the next frame's input is hit-tested.
class ColumnLayout : public Behaviour {
public:
    std::vector<Ref<RectTransform>> items;

    void awake() override;
    void lateUpdate() override { layOut(); }
    void layOut();

    static void reflect(Reflector<ColumnLayout>& r);

private:
    struct Place {
        glm::vec2 anchorMin;
        glm::vec2 anchorMax;
        glm::vec2 pivot;
        glm::vec2 anchoredPosition;
    };

    std::vector<Place> places_;
};

}  // namespace engine
