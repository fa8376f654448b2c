/*
 * Looks up behaviour classes, their settings and their operations by name or type. Registry::add
 * only queues a class; a later lookup moves it from pending_ into classes_, indexes it and runs
 * its build step. A build can look up other classes in turn, so an entry leaves the queue before
 * it is built.
 */
#include "platform/core/Registry.h"

namespace engine {

Registry& Registry::global() {
    static Registry registry;
    return registry;
}

void Registry::buildAll() {
    // Building one class may ask for its base, which builds that one first.
    while (!pending_.empty()) {
        Pending next = std::move(pending_.back());
        pending_.pop_back();
        // classes_ is a deque, so the pointers in both maps stay valid while nested builds append
        // more classes.
        ClassInfo& info = classes_.emplace_back();
        byName_[next.name] = &info;
        byType_[next.type] = &info;
        next.build(info);
    }
}

const ClassInfo* Registry::find(std::string_view name) {
    buildAll();
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

const ClassInfo* Registry::find(const std::type_info& type) {
    if (!pending_.empty()) {
        // Build the asked-for class first, so a base looked up from inside a subclass's build
        // is complete when it is handed back.
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (pending_[i].type != std::type_index(type)) continue;
            Pending next = std::move(pending_[i]);
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            ClassInfo& info = classes_.emplace_back();
            byName_[next.name] = &info;
            byType_[next.type] = &info;
            // Nested lookups in the build may shrink pending_, so the loop stops right after it.
            next.build(info);
            break;
        }
    }
    auto found = byType_.find(type);
    return found == byType_.end() ? nullptr : found->second;
}

std::vector<const ClassInfo*> Registry::all() {
    buildAll();
    std::vector<const ClassInfo*> result;
    // byName_ is an ordered map, so the result comes out sorted by name.
    for (const auto& [name, info] : byName_)
        result.push_back(info);
    return result;
}

const FieldEntry<Behaviour>* ClassInfo::field(std::string_view fieldName) const {
    // The first match wins, so a setting listed before base() is called hides a base setting of
    // the same name.
    for (const auto& entry : fields) {
        if (entry.name == fieldName) return &entry;
    }
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view opName) const {
    for (const auto& entry : ops) {
        if (entry.name == opName) return &entry;
    }
    return nullptr;
}

Behaviour* ClassInfo::on(const SceneObject& object) const {
    for (const auto& component : object.components()) {
        if (!component->isDestroyed() && isInstance(*component)) return component.get();
    }
    return nullptr;
}

}  // namespace engine
