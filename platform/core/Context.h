#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Engine;

// The state behind the platform's static facades (the log, the application, the screen, the
// assets, the active preferences store, the running engine): all of it belongs to one context,
// so a test that builds one and drops it leaves nothing behind for the next, and no test ever
// resets a global. The newest living context is the current one; dropping it makes the one
// before current again.
//
// A module keeps its state as a service of the context: a default-constructible type made on
// first use and destroyed with the context, newest first.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& current();
    static Context* currentOrNull();

    template <class T>
    T& service() {
        if (T* existing = find<T>()) return *existing;
        auto made = std::make_shared<T>();
        T& result = *made;
        services_.push_back({typeid(T), std::move(made)});
        return result;
    }
    template <class T>
    T* find() const {
        for (const auto& [type, service] : services_) {
            if (type == typeid(T) && service) return static_cast<T*>(service.get());
        }
        return nullptr;
    }

    // The engine whose frame is running, or the newest one; behaviours reach it through
    // Engine::current(). Kept apart from the services: it is asked for on every clock read.
    Engine* runningEngine() const { return runningEngine_; }
    void setRunningEngine(Engine* engine) { runningEngine_ = engine; }

private:
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    Engine* runningEngine_ = nullptr;
    Context* previous_ = nullptr;
};

// The current context, or a fresh one owned here when there is none: what an engine, a game
// session or a log capture holds, so each works alone and shares the context of whatever made
// it.
class ContextUse {
public:
    ContextUse();
    ContextUse(const ContextUse&) = delete;
    ContextUse& operator=(const ContextUse&) = delete;

    Context& context() const { return *context_; }

private:
    std::unique_ptr<Context> owned_;
    Context* context_;
};

}  // namespace engine
