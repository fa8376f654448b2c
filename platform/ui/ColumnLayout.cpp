#include "platform/ui/ColumnLayout.h"

#include "platform/core/SceneObject.h"

namespace engine {

void ColumnLayout::reflect(Reflector<ColumnLayout>& r) {
    r.field("items", &ColumnLayout::items);
}
REGISTER_BEHAVIOUR(ColumnLayout);

// The places are taken once, as the scene authored them, before anything has moved an item.
// An item the scene left unset keeps no place.
void ColumnLayout::awake() {
    places_.clear();
    for (const Ref<RectTransform>& item : items) {
        if (!item) continue;
        places_.push_back({item->anchorMin, item->anchorMax, item->pivot, item->anchoredPosition});
    }
}

void ColumnLayout::layOut() {
    std::size_t next = 0;
    for (const Ref<RectTransform>& item : items) {
        if (!item || !item->object().activeSelf() || next >= places_.size()) continue;
        const Place& place = places_[next++];
        item->anchorMin = place.anchorMin;
        item->anchorMax = place.anchorMax;
        item->pivot = place.pivot;
        item->anchoredPosition = place.anchoredPosition;
    }
}

}  // namespace engine
